#include "shell/RVXShellSettings.h"

#include "desktop/RVXDesktop.h"
#include "desktop/RVXMailHandOff.h"
#include "desktop/RVXProgramSettings.h"
#include "objects/RVXObjectLoader.h"

#include <QDir>
#include <QSettings>

namespace {

const QString kProduct = QStringLiteral("Shopwise");
const QString kHomePageKey = QStringLiteral("Internet/HomePage");
const QString kUpdateKey = QStringLiteral("Internet/UpdateInformation");
const QString kMailCommandKey = QStringLiteral("Mail/Command");
const QString kMaximumFileSizeKey = QStringLiteral("Files/MaximumFileSizeMB");

QString StoredAddress(const QString& iKey, const QString& iDefault)
{
    const QSettings store(FormSettingsFileName(), QSettings::IniFormat);
    const QString stored = store.value(iKey).toString().trimmed();
    return stored.isEmpty() ? iDefault : stored;
}

} // namespace

QString BaseFolder()
{
    return GetDocumentsFolder(dfProduct, kProduct, true);
}

QString SettingsFolder()
{
    return GetDocumentsFolder(dfSettings, kProduct, true);
}

QString TemplatesFolder()
{
    return GetDocumentsFolder(dfTemplates, kProduct, true);
}

QString TempFolder()
{
    return GetDocumentsFolder(dfTemp, kProduct, true);
}

QString FormSettingsFileName()
{
    return SettingsFolder() + QStringLiteral("ShopwiseFormSettings.ini");
}

QString ReportSettingsFileName()
{
    SettingsFolder(); // made when missing
    return TRVXProgramSettings::DefaultIniFileName();
}

QString DefaultHomePageAddress()
{
    return QStringLiteral(RVX_SHELL_HOMEPAGE);
}

QString DefaultUpdateInformationAddress()
{
    return QStringLiteral(RVX_SHELL_HOMEPAGE "/latest-version.txt");
}

QString HomePageAddress()
{
    return StoredAddress(kHomePageKey, DefaultHomePageAddress());
}

QString UpdateInformationAddress()
{
    return StoredAddress(kUpdateKey, DefaultUpdateInformationAddress());
}

void WriteMissingAddressSettings()
{
    QSettings store(FormSettingsFileName(), QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        return;
    if (store.value(kHomePageKey).toString().trimmed().isEmpty())
        store.setValue(kHomePageKey, DefaultHomePageAddress());
    if (store.value(kUpdateKey).toString().trimmed().isEmpty())
        store.setValue(kUpdateKey, DefaultUpdateInformationAddress());
    // The entry the messages about e-mail name is there to be filled in, empty until the user names a program.
    if (!store.contains(kMailCommandKey))
        store.setValue(kMailCommandKey, QString());
}

void ApplyFileSizeSetting()
{
    // A size of 0, below 0 or not a number keeps the program's own limit.
    const qint64 megabytes =
        QSettings(FormSettingsFileName(), QSettings::IniFormat).value(kMaximumFileSizeKey).toLongLong();
    if (megabytes > 0)
        TRVXObjectLoader::SetMaximumFileSize(megabytes * 1024 * 1024);
}

QString MailCommandSetting()
{
    return QSettings(FormSettingsFileName(), QSettings::IniFormat).value(kMailCommandKey).toString().trimmed();
}

void ApplyMailSettings()
{
    SetMailCommandSource(&MailCommandSetting);
    SetMailCommandSettingPlace(QStringLiteral("%1: under [Mail], the line Command= followed by a program that takes "
                                              "the arguments of xdg-email (--subject, --body, --attach), for example "
                                              "Command=/home/you/bin/mail-with-thunderbird (the user guide shows one)")
                                   .arg(QDir::toNativeSeparators(FormSettingsFileName())));
}
