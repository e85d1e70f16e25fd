/*
 * Fetches the update information page with one GET at a time, reads its tagged values and compares
 * the offered version with the current one. Check sends the request and connects the reply's
 * progress and finished signals. ReplyFinished turns the finished reply into one outcome signal
 * followed by Finished, and Fail is the ending shared by every failure. Checking tests the reply
 * held in fReply, so a second Check is refused until ReplyFinished clears it.
 */
#include "shell/RVXUpdateCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QVersionNumber>

namespace {

constexpr int kTimeoutMs = 15000;
constexpr qint64 kMaxPageBytes = 64 * 1024; // an information page is a few lines

bool IsWebAddress(const QUrl& iUrl)
{
    const QString scheme = iUrl.scheme().toLower();
    return iUrl.isValid() && !iUrl.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace

TRVXUpdateCheck::TRVXUpdateCheck(QObject* iParent) : QObject(iParent) {}

const QStringList& TRVXUpdateCheck::TagNames()
{
    static const QStringList names{QStringLiteral("mxAuthor"),         QStringLiteral("mxEmail"),
                                   QStringLiteral("mxClientSideName"), QStringLiteral("mxDownload"),
                                   QStringLiteral("mxProduct"),        QStringLiteral("mxRedirection"),
                                   QStringLiteral("mxRunParameters"),  QStringLiteral("mxVersion")};
    return names;
}

QMap<QString, QString> TRVXUpdateCheck::ParseUpdateInformation(const QByteArray& iPage)
{
    static const QRegularExpression assignment(QStringLiteral("^\\s*(mx[a-z]+)\\s*[=:]\\s*(.*?)\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression element(QStringLiteral("<(mx[a-z]+)>\\s*(.*?)\\s*</\\1>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> values;
    const QString text = QString::fromUtf8(iPage);
    // Tags are matched without regard to case, so "MXVERSION=1.2" is stored under "mxVersion". The
    // first value found for a tag wins, and later ones are ignored.
    const auto take = [&values](const QString& iTag, const QString& iValue) {
        for (const QString& name : TagNames())
            if (name.compare(iTag, Qt::CaseInsensitive) == 0 && !values.contains(name))
                values.insert(name, iValue);
    };
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = assignment.match(line);
        if (match.hasMatch())
            take(match.captured(1), match.captured(2));
    }
    // Elements are read only after every line has been read, so a "tag=value" line wins over an
    // element for the same tag anywhere in the page.
    auto elements = element.globalMatch(text);
    while (elements.hasNext()) {
        const QRegularExpressionMatch match = elements.next();
        take(match.captured(1), match.captured(2));
    }
    return values;
}

bool TRVXUpdateCheck::Check()
{
    // A check already running is left alone; the caller gets false and no signals.
    if (Checking())
        return false;
    const QUrl address(fAddress, QUrl::StrictMode);
    if (!IsWebAddress(address)) {
        // Reported after returning, as every other outcome is.
        QTimer::singleShot(0, this, [this] {
            Fail(QStringLiteral("the update information address \"%1\" is not a web address.").arg(fAddress));
        });
        return true;
    }
    if (!fNetwork)
        fNetwork = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Shopwise/%1").arg(fCurrentVersion));
    fReply = fNetwork->get(request);
    // The page is capped while it downloads. Once more than 64 KiB have arrived the reply is
    // aborted, and ReplyFinished then sees OperationCanceledError.
    connect(fReply, &QNetworkReply::downloadProgress, this, [this](qint64 iReceived, qint64 iTotal) {
        Q_EMIT Progress(iReceived, iTotal);
        if (iReceived > kMaxPageBytes && fReply)
            fReply->abort();
    });
    connect(fReply, &QNetworkReply::finished, this, &TRVXUpdateCheck::ReplyFinished);
    return true;
}

void TRVXUpdateCheck::ReplyFinished()
{
    // The reply is taken out of fReply and fReply is cleared before any signal is sent, so a slot
    // reacting to the outcome may start a new check. deleteLater keeps the reply readable until
    // this method returns.
    QNetworkReply* reply = fReply;
    if (!reply)
        return;
    reply->deleteLater();
    fReply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        Fail(reply->error() == QNetworkReply::OperationCanceledError
                 ? QStringLiteral("the update information page is larger than expected.")
                 : reply->errorString());
        return;
    }
    const QMap<QString, QString> values = ParseUpdateInformation(reply->read(kMaxPageBytes));
    const QString offered = values.value(QStringLiteral("mxVersion"));
    const QVersionNumber latest = QVersionNumber::fromString(offered);
    if (latest.isNull()) {
        Fail(QStringLiteral("the page %1 names no version.").arg(fAddress));
        return;
    }
    // Versions are compared segment by segment: 1.10.0 is newer than 1.9.3. An equal or older
    // version reports no update.
    if (latest > QVersionNumber::fromString(fCurrentVersion)) {
        const QUrl download(values.value(QStringLiteral("mxDownload")), QUrl::StrictMode);
        Q_EMIT UpdateAvailable(latest.toString(), IsWebAddress(download) ? download : QUrl());
    } else {
        Q_EMIT NoUpdateAvailable();
    }
    Q_EMIT Finished();
}

void TRVXUpdateCheck::Fail(const QString& iMessage)
{
    Q_EMIT CheckFailed(iMessage);
    Q_EMIT Finished();
}
