#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The check for a newer version: reads the product's update information page and compares the version it
// names with this program's. It only reports; it never downloads or runs anything.
//
// The page names its values by tag, one a line, as "mxVersion=1.2.0" or "<mxVersion>1.2.0</mxVersion>".
class TRVXUpdateCheck : public QObject
{
    Q_OBJECT

public:
    explicit TRVXUpdateCheck(QObject* iParent = nullptr);

    // The tags looked for in the page.
    static const QStringList& TagNames();
    // The tag values of a page; tags it does not name are missing.
    static QMap<QString, QString> ParseUpdateInformation(const QByteArray& iPage);

    void SetCurrentVersion(const QString& iVersion) { fCurrentVersion = iVersion; }
    QString CurrentVersion() const { return fCurrentVersion; }
    void SetAddress(const QString& iAddress) { fAddress = iAddress; }
    QString Address() const { return fAddress; }

    // Starts reading the page; one of the three outcome signals follows, then Finished. False while a
    // check is running already.
    bool Check();
    bool Checking() const { return !fReply.isNull(); }

Q_SIGNALS:
    void Progress(qint64 iReceived, qint64 iTotal);
    void NoUpdateAvailable();
    // A newer version exists; the download address is empty unless the page gave an http(s) address.
    void UpdateAvailable(const QString& iVersion, const QUrl& iDownloadAddress);
    void CheckFailed(const QString& iMessage);
    void Finished();

private:
    void ReplyFinished();
    void Fail(const QString& iMessage);

    QNetworkAccessManager* fNetwork = nullptr; // made on the first check
    QPointer<QNetworkReply> fReply;
    QString fCurrentVersion;
    QString fAddress;
};
