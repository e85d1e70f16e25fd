#pragma once

// The report settings kept in the program's settings file ("Shopwise.ini"): the logo and the footer text
// of section "Report", read and written afresh at each access, and the report designer's password, kept
// only as a salted hash.

#include <QString>

class TRVXReportSettings
{
public:
    explicit TRVXReportSettings(const QString& iIniFileName);
    // "Shopwise.ini" in the product's Settings folder (not created here).
    static QString DefaultIniFileName();

    QString IniFileName() const { return fIniFileName; }

    // "LogoPath": the logo picture's full path ("c:\" when never set).
    QString LogoFilePath() const;
    void SetLogoFilePath(const QString& iPath);
    // "FooterText": "Signed by", 27 spaces and "on behalf of" when never set.
    QString FooterText() const;
    void SetFooterText(const QString& iText);
    static QString DefaultFooterText();

    // "ShowDiscountedNER": whether reports print the net effective rents beneath the incentives (off
    // when never set).
    bool ShowDiscountedNER() const;
    void SetShowDiscountedNER(bool iShow);
    // The calculator's discount rate, in percent ([Calculator] "DiscountRate"; 7 when never set or
    // not a rate).
    double DiscountRatePercent() const;

    // True when the text, upper-cased, is the designer password ("MARBLE" until one is set).
    bool IsDesignerPassword(const QString& iEntered) const;
    // Keeps the hash of the upper-cased password; throws TRVXError when it cannot be hashed.
    void SetDesignerPassword(const QString& iPassword);

private:
    QString fIniFileName;
};
