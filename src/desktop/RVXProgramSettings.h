#pragma once

// The program's settings file ("Shopwise.ini" in the product's Settings folder), the one place that names
// it and its keys: the report's logo and footer, whether reports print the discounted net effective
// rents, the designer password's hash, the calculator's discount rate and how the phone link finds the
// app. Each value is read and written
// afresh at each access, so that every window sees what another has just kept. The math takes the
// values, never the file.

#include <QByteArray>
#include <QString>

class TRVXProgramSettings
{
public:
    explicit TRVXProgramSettings(const QString& iIniFileName);
    // "Shopwise.ini" in the product's Settings folder (not created here).
    static QString DefaultIniFileName();

    QString IniFileName() const { return fIniFileName; }

    // [Report] "LogoPath": the logo picture's full path ("c:\" when never set).
    QString LogoFilePath() const;
    void SetLogoFilePath(const QString& iPath);
    // [Report] "FooterText": "Signed by", 27 spaces and "on behalf of" when never set.
    QString FooterText() const;
    void SetFooterText(const QString& iText);
    static QString DefaultFooterText();
    // [Report] "ShowDiscountedNER": whether reports print the net effective rents beneath the incentives
    // (off when never set).
    bool ShowDiscountedNER() const;
    void SetShowDiscountedNER(bool iShow);

    // [Designer] "PasswordHash": the salted hash of the designer password (empty when never set).
    QByteArray DesignerPasswordHash() const;
    void SetDesignerPasswordHash(const QByteArray& iHash);

    // [Calculator] "DiscountRate" as kept (empty when there is no file or no entry; the analytics read the
    // rate in it), and the rate kept.
    QString DiscountRateText() const;
    void SetDiscountRatePercent(double iPercent);

    // [MobileLink]: how the phone link's window looks for the app, as the user last left it.
    struct TPhoneLink
    {
        bool SpecificConnection = false; // "Connection": "Specific" (else "Default")
        QString IPAddress;               // "IPAddress"
        QString Subnet;                  // "Subnet"
        QString Target;                  // "Target": "IPAddress" or "Subnet" (either case), or empty
        quint16 DiscoveryPort = 0;       // "DiscoveryPort": 0 when none is kept or it is no port
    };
    TPhoneLink PhoneLink() const;
    void SetPhoneLink(const TPhoneLink& iLink);

private:
    QString fIniFileName;
};
