#include "RVXPreviewStart.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "desktop/RVXQtDialogs.h"

#include <QApplication>
#include <QLocale>

void StartPreviewTool()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Shopwise"));
    // A machine without a regional setting (the "C" locale) has no currency symbol; show British forms.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    InstallDesktopDialogs();
    RegisterAnalysisClasses();
}
