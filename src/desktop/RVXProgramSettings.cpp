// The program's settings file.

#include "desktop/RVXProgramSettings.h"

#include "desktop/RVXDesktop.h"

#include <QSettings>

namespace {

// Each key is written as "Section/Name", which QSettings in IniFormat stores as the entry Name
// under a [Section] group.
const QString kLogoPath = QStringLiteral("Report/LogoPath");
const QString kFooterText = QStringLiteral("Report/FooterText");
const QString kShowDiscountedNER = QStringLiteral("Report/ShowDiscountedNER");
const QString kPasswordHash = QStringLiteral("Designer/PasswordHash");
const QString kDiscountRate = QStringLiteral("Calculator/DiscountRate");
const QString kDiscoveryPort = QStringLiteral("MobileLink/DiscoveryPort");
const QString kConnection = QStringLiteral("MobileLink/Connection");
const QString kIPAddress = QStringLiteral("MobileLink/IPAddress");
const QString kSubnet = QStringLiteral("MobileLink/Subnet");
const QString kTarget = QStringLiteral("MobileLink/Target");

} // namespace

TRVXProgramSettings::TRVXProgramSettings(const QString& iIniFileName) : fIniFileName(iIniFileName) {}

QString TRVXProgramSettings::DefaultIniFileName()
{
    return GetDocumentsFolder(dfSettings, QStringLiteral("Shopwise"), false) + QStringLiteral("Shopwise.ini");
}

QString TRVXProgramSettings::LogoFilePath() const
{
    // Each access opens a new QSettings on the file. A setter's QSettings writes the file when it
    // is destroyed at the end of its statement, so the next read, from any window, sees the new
    // value.
    return QSettings(fIniFileName, QSettings::IniFormat).value(kLogoPath, QStringLiteral("c:\\")).toString();
}

void TRVXProgramSettings::SetLogoFilePath(const QString& iPath)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kLogoPath, iPath);
}

QString TRVXProgramSettings::FooterText() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kFooterText, DefaultFooterText()).toString();
}

void TRVXProgramSettings::SetFooterText(const QString& iText)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kFooterText, iText);
}

QString TRVXProgramSettings::DefaultFooterText()
{
    // The gap of 27 spaces leaves room between the two phrases in the printed footer.
    return QStringLiteral("Signed by") + QString(27, u' ') + QStringLiteral("on behalf of");
}

bool TRVXProgramSettings::ShowDiscountedNER() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kShowDiscountedNER, false).toBool();
}

void TRVXProgramSettings::SetShowDiscountedNER(bool iShow)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kShowDiscountedNER, iShow);
}

QByteArray TRVXProgramSettings::DesignerPasswordHash() const
{
    // An entry that was never written yields an empty byte array.
    return QSettings(fIniFileName, QSettings::IniFormat).value(kPasswordHash).toByteArray();
}

void TRVXProgramSettings::SetDesignerPasswordHash(const QByteArray& iHash)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kPasswordHash, iHash);
}

QString TRVXProgramSettings::DiscountRateText() const
{
    if (fIniFileName.isEmpty())
        return QString();
    // The rate is written as a number but read back as text, so 7.5 kept comes back as "7.5" for
    // the caller to parse.
    return QSettings(fIniFileName, QSettings::IniFormat).value(kDiscountRate).toString();
}

void TRVXProgramSettings::SetDiscountRatePercent(double iPercent)
{
    QSettings(fIniFileName, QSettings::IniFormat).setValue(kDiscountRate, iPercent);
}

TRVXProgramSettings::TPhoneLink TRVXProgramSettings::PhoneLink() const
{
    TPhoneLink link;
    if (fIniFileName.isEmpty())
        return link;
    const QSettings settings(fIniFileName, QSettings::IniFormat);
    bool ok = false;
    const uint port = settings.value(kDiscoveryPort).toUInt(&ok);
    // "8080" gives 8080, while "0", "70000", "abc" or a missing entry give 0, meaning no port.
    link.DiscoveryPort = ok && port > 0 && port <= 65535 ? quint16(port) : 0;
    // "Specific" in any letter case means a specific connection; anything else, including no
    // entry, means the default.
    link.SpecificConnection = settings.value(kConnection).toString().compare(u"Specific", Qt::CaseInsensitive) == 0;
    link.IPAddress = settings.value(kIPAddress).toString().trimmed();
    link.Subnet = settings.value(kSubnet).toString().trimmed();
    // Unlike the address and subnet, the target is not trimmed.
    link.Target = settings.value(kTarget).toString();
    return link;
}

void TRVXProgramSettings::SetPhoneLink(const TPhoneLink& iLink)
{
    QSettings settings(fIniFileName, QSettings::IniFormat);
    settings.setValue(kConnection, iLink.SpecificConnection ? QStringLiteral("Specific") : QStringLiteral("Default"));
    settings.setValue(kIPAddress, iLink.IPAddress);
    settings.setValue(kSubnet, iLink.Subnet);
    settings.setValue(kTarget, iLink.Target);
    // A port of 0 is written as "0", which PhoneLink reads back as no port.
    settings.setValue(kDiscoveryPort, int(iLink.DiscoveryPort));
}
