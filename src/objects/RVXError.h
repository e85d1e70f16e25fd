#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the model and library layers; screens catch it and show its message.
class TRVXError : public std::runtime_error
{
public:
    explicit TRVXError(const QString& iMessage) : std::runtime_error(iMessage.toStdString()), fMessage(iMessage) {}

    const QString& Message() const { return fMessage; }

private:
    QString fMessage;
};

// The text to show for an error caught at a handler: the message of a TRVXError, else what the standard
// library says.
inline QString ErrorText(const std::exception& iError)
{
    if (const auto* error = dynamic_cast<const TRVXError*>(&iError))
        return error->Message();
    return QString::fromLocal8Bit(iError.what());
}
