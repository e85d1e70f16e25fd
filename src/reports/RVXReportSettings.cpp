#include "reports/RVXReportSettings.h"

#include "analytics/RVXNetEffectiveRent.h"
#include "desktop/RVXDesktop.h"
#include "objects/RVXError.h"

#include <QSettings>

#include <sodium.h>

namespace {

const QString kLogoPath = QStringLiteral("Report/LogoPath");
const QString kFooterText = QStringLiteral("Report/FooterText");
const QString kShowDiscountedNER = QStringLiteral("Report/ShowDiscountedNER");
const QString kPasswordHash = QStringLiteral("Designer/PasswordHash");

// The salted hash of the default designer password, "MARBLE": the program carries no password in clear.
const char* const kDefaultPasswordHash =
    "$argon2id$v=19$m=65536,t=2,p=1$XmKak5bukWB5FmrItlJpqQ$IGgVyvozrOLl9mBio3aCVtfJr9sLye0SqiAzATwbhRc";

void InitialiseSodium()
{
    if (sodium_init() < 0)
        throw TRVXError(QStringLiteral("The password library could not be started."));
}

} // namespace

TRVXReportSettings::TRVXReportSettings(const QString& iIniFileName) : fIniFileName(iIniFileName) {}

QString TRVXReportSettings::DefaultIniFileName()
{
    return GetDocumentsFolder(dfSettings, QStringLiteral("Shopwise"), false) + QStringLiteral("Shopwise.ini");
}

QString TRVXReportSettings::LogoFilePath() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kLogoPath, QStringLiteral("c:\\")).toString();
}

void TRVXReportSettings::SetLogoFilePath(const QString& iPath)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kLogoPath, iPath);
}

QString TRVXReportSettings::FooterText() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kFooterText, DefaultFooterText()).toString();
}

void TRVXReportSettings::SetFooterText(const QString& iText)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kFooterText, iText);
}

bool TRVXReportSettings::ShowDiscountedNER() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kShowDiscountedNER, false).toBool();
}

void TRVXReportSettings::SetShowDiscountedNER(bool iShow)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kShowDiscountedNER, iShow);
}

double TRVXReportSettings::DiscountRatePercent() const
{
    return StoredDiscountRatePercent(fIniFileName);
}

QString TRVXReportSettings::DefaultFooterText()
{
    return QStringLiteral("Signed by") + QString(27, u' ') + QStringLiteral("on behalf of");
}

bool TRVXReportSettings::IsDesignerPassword(const QString& iEntered) const
{
    InitialiseSodium();
    const QByteArray stored = QSettings(fIniFileName, QSettings::IniFormat).value(kPasswordHash).toByteArray();
    const QByteArray hash = stored.isEmpty() ? QByteArray(kDefaultPasswordHash) : stored;
    const QByteArray entered = iEntered.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), entered.constData(), static_cast<size_t>(entered.size())) == 0;
}

void TRVXReportSettings::SetDesignerPassword(const QString& iPassword)
{
    InitialiseSodium();
    const QByteArray password = iPassword.toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw TRVXError(QStringLiteral("The password could not be kept: the system is short of memory."));
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kPasswordHash, QByteArray(hash));
}
