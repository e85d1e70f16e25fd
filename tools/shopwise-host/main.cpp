// shopwise-host: a reference host of the database mode. It owns the connection to a property database
// (an SQLite file or a PostgreSQL server), and from the command line makes a demonstration database,
// lists the tenancies, imports an analysis or transaction file into a tenancy as its master analysis,
// and exports a tenancy's master analysis to a file.

#include "HostCommands.h"
#include "HostWindow.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "data/RVXDatabaseSchema.h"
#include "objects/RVXError.h"
#include "shell/RVXApplication.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kUsage =
    "Usage:\n"
    "  shopwise-host CONNECTION --seed\n"
    "  shopwise-host CONNECTION list [--json]\n"
    "  shopwise-host CONNECTION import FILE --tenancy CODE [--lenient]\n"
    "  shopwise-host CONNECTION export --tenancy CODE OUT.rvxacc\n"
    "  shopwise-host CONNECTION\n"
    "  shopwise-host --help | --version\n"
    "\n"
    "Without a command the host opens its window: the tenancies, the transactions and analyses of the\n"
    "chosen one, the calculator window on an analysis (saved back when it changed), Import into ED.\n"
    "CONNECTION is --sqlite FILE (created when missing) or --pg CONNINFO (a PostgreSQL connection\n"
    "string such as \"host=/run/postgresql dbname=estates user=surveyor\").\n"
    "--seed   creates the database's views when they are missing (or upgrades them) and writes a small\n"
    "         demonstration estate.\n"
    "list     lists the tenancies: code, unit, address, town, tenant and master analysis.\n"
    "import   adds the analysis in FILE (or the first transaction of a transaction file, with its\n"
    "         analyses) to the tenancy CODE; the analysis becomes the tenancy's master analysis.\n"
    "export   writes the master analysis of the tenancy CODE to the analysis file OUT.rvxacc.\n";

void PrintError(const QString& iMessage)
{
    std::fprintf(stderr, "shopwise-host: %s\n", qPrintable(iMessage));
}

} // namespace

// Whether the arguments name a command (no window needed).
bool HasCommand(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char* command : {"--seed", "list", "import", "export", "--help", "--version"}) {
            if (std::strcmp(argv[i], command) == 0)
                return true;
        }
    }
    return argc <= 1;
}

int main(int argc, char* argv[])
{
    const bool windowed = !HasCommand(argc, argv);
    std::unique_ptr<QCoreApplication> app =
        windowed ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.contains(u"--help")) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.contains(u"--version")) {
        std::printf("shopwise-host %s\n", SHOPWISE_VERSION);
        return 0;
    }
    TRVXDatabaseLocation location;
    if (!TakeDatabaseLocation(args, location)) {
        PrintError(QStringLiteral("say which database: --sqlite FILE or --pg CONNINFO"));
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (windowed) {
        SetUpShopwiseApplication(); // the calculator window keeps the program's own settings
    } else {
        RegisterAnalysisClasses();
        QCoreApplication::setApplicationName(QStringLiteral("Shopwise Host"));
    }
    try {
        THostSession session(location);
        if (!windowed)
            return RunHostCommand(session, args);
        session.RequireViews();
        THostWindow window(session);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        PrintError(ErrorText(error));
        return 1;
    }
}
