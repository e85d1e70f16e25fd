#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the model and library layers; screens catch it and show What().
class TRVXError : public std::runtime_error
{
public:
    explicit TRVXError(const QString& iMessage) : std::runtime_error(iMessage.toStdString()), fMessage(iMessage) {}

    const QString& Message() const { return fMessage; }

private:
    QString fMessage;
};
