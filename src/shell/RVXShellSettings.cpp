/*
 * Gives the program's folder and settings-file locations and applies stored settings at start. The
 * folder functions ask GetDocumentsFolder for this product's folder of each kind. The two
 * file-name functions call SettingsFolder before returning their file's name. The address,
 * file-size and mail functions open the form settings file anew on each call, so they reflect its
 * current contents. An empty stored address falls back to the built-in default.
 */
#include "shell/RVXShellSettings.h"

#include "desktop/RVXDesktop.h"
#include "desktop/RVXFormSettings.h"
#include "desktop/RVXMailHandOff.h"
#include "desktop/RVXProgramSettings.h"
#include "objects/RVXObjectLoader.h"

#include <QDir>

namespace {

const QString kProduct = QStringLiteral("Shopwise");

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
    SettingsFolder(); // made when missing
    return TRVXFormSettings::DefaultIniFileName();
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
    // An empty entry, whether missing or blank, gives the built-in address.
    const QString stored = TRVXFormSettings(FormSettingsFileName()).HomePage();
    return stored.isEmpty() ? DefaultHomePageAddress() : stored;
}

QString UpdateInformationAddress()
{
    const QString stored = TRVXFormSettings(FormSettingsFileName()).UpdateInformation();
    return stored.isEmpty() ? DefaultUpdateInformationAddress() : stored;
}

void WriteMissingAddressSettings()
{
    // Puts both default addresses into the form settings file so users find the entries there to
    // edit.
    TRVXFormSettings(FormSettingsFileName())
        .WriteMissingEntries(DefaultHomePageAddress(), DefaultUpdateInformationAddress());
}

void ApplyFileSizeSetting()
{
    // A size of 0, below 0 or not a number keeps the program's own limit.
    if (const qint64 megabytes = TRVXFormSettings(FormSettingsFileName()).MaximumFileSizeMB(); megabytes > 0)
        TRVXObjectLoader::SetMaximumFileSize(megabytes * 1024 * 1024);
}

QString MailCommandSetting()
{
    return TRVXFormSettings(FormSettingsFileName()).MailCommand();
}

void ApplyMailSettings()
{
    // The command is handed over as MailCommandSetting, which rereads the settings file on every
    // call.
    SetMailCommandSource(&MailCommandSetting);
    // The text names the form settings file in the platform's own separators and spells out the
    // entry the user must add for mail hand-off.
    SetMailCommandSettingPlace(QStringLiteral("%1: under [Mail], the line Command= followed by a program that takes "
                                              "the arguments of xdg-email (--subject, --body, --attach), for example "
                                              "Command=/home/you/bin/mail-with-thunderbird (the user guide shows one)")
                                   .arg(QDir::toNativeSeparators(FormSettingsFileName())));
}
