#pragma once

#include <QString>

// Where the program keeps its settings and what they hold beyond the window placement: the settings store
// is "ShopwiseFormSettings.ini" in the settings folder; the report settings live in "Shopwise.ini" beside it.

// The folders of the product under the user's documents, created when missing, each ending in "/".
QString BaseFolder();
QString SettingsFolder();
QString TemplatesFolder();
QString TempFolder();

QString FormSettingsFileName();
QString ReportSettingsFileName();

// The product's home page and the page that tells the latest version: section "Internet", keys
// "HomePage" and "UpdateInformation"; missing or empty keys give the built-in addresses.
QString HomePageAddress();
QString UpdateInformationAddress();
QString DefaultHomePageAddress();
QString DefaultUpdateInformationAddress();
// Writes the built-in addresses into the settings store where it has none, and an empty mail program
// entry, so that they can be found and changed there.
void WriteMissingAddressSettings();

// The e-mail program the user named: section "Mail", key "Command" (a program path or name); empty for
// the system's own (xdg-email) or the SHOPWISE_MAIL_COMMAND variable.
QString MailCommandSetting();
// Hands the setting, and where it lives, to the mail hand-off.
void ApplyMailSettings();
// Takes the largest analysis file the program reads from [Files] MaximumFileSizeMB of the form settings
// (256 MB when it is not set).
void ApplyFileSizeSetting();
