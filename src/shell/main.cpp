// shopwise: the Shopwise Quick Calculator.
//
//   shopwise [FILE]      opens FILE (an analysis, template or transaction file), or says it cannot
//   shopwise --version   prints the version
//   shopwise --help      prints this usage

#include "data/dmADOSWC.h"
#include "shell/RVXApplication.h"
#include "shell/fmShopwise.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage = "Usage: shopwise [FILE]\n"
                           "Opens the Shopwise Quick Calculator, on FILE when it names an analysis file.\n"
                           "  --version  print the version and exit\n"
                           "  --help     print this text and exit\n";

} // namespace

int main(int argc, char** argv)
{
    // Answered before any window system is needed, so that they work on a server too.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Shopwise %s\n", RVX_SHELL_VERSION);
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    QApplication app(argc, argv);
    SetUpShopwiseApplication();

    int result = 0;
    {
        TShopwiseQuickCalcForm form;
        // The database module a host would connect; the stand-alone program never reads it.
        TdmdADOSWC databaseModule;
        form.show();
        // The file opens once the window shows, so that its progress and any question appear over it.
        const QString file = QApplication::arguments().value(1);
        if (!file.isEmpty())
            QTimer::singleShot(0, &form, [&form, file] { form.LoadAFile(file, false); });
        result = QApplication::exec();
    }
    TShopwiseQuickCalcForm::WaitForFileTypeRegistration();
    return result;
}
