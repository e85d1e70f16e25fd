#include "shell/RVXApplication.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "desktop/RVXQtDialogs.h"
#include "shell/RVXShellIcons.h"
#include "shell/RVXShellSettings.h"

#include <QApplication>
#include <QLocale>

void SetUpShopwiseApplication()
{
    QApplication::setApplicationName(QStringLiteral("Shopwise"));
    QApplication::setApplicationVersion(QStringLiteral(RVX_SHELL_VERSION));
    QApplication::setOrganizationName(QStringLiteral("RVX"));
    QApplication::setDesktopFileName(QStringLiteral("shopwise"));
    QApplication::setWindowIcon(ShopwiseAppIcon());
    // A machine without a regional setting (the "C" locale) has no currency symbol; show British forms.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    InstallDesktopDialogs();
    RegisterAnalysisClasses();
    // The settings file is there from the first start, with the entries the program's messages name.
    WriteMissingAddressSettings();
    ApplyMailSettings();
    ApplyFileSizeSetting();
}
