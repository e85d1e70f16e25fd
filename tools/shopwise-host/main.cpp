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
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The usage text is printed to stderr with status 2 when no arguments are given or no connection
// is named, and to stdout with status 0 for --help.
const char* const kUsage =
    "Usage:\n"
    "  shopwise-host CONNECTION --seed\n"
    "  shopwise-host CONNECTION --upgrade\n"
    "  shopwise-host CONNECTION list [--json]\n"
    "  shopwise-host CONNECTION import FILE --tenancy CODE [--lenient]\n"
    "  shopwise-host CONNECTION export --tenancy CODE OUT.rvxacc\n"
    "  shopwise-host CONNECTION [--open TENANCY [--analysis CODE]]\n"
    "  shopwise-host --help | --version\n"
    "\n"
    "Without a command the host opens its window: the tenancies, the transactions and analyses of the\n"
    "chosen one, the calculator window on an analysis (saved back when it changed). The calculator's\n"
    "         Import into ED button hands the analysis on its screen to the host, which adds it to the\n"
    "         chosen tenancy as its master analysis.\n"
    "--open TENANCY opens the window on that tenancy with its master analysis (or the analysis CODE of\n"
    "         --analysis) in the calculator, as a property-management system hands one analysis over;\n"
    "         an unknown tenancy or analysis is said and the host ends with status 1.\n"
    "CODE     an analysis's code in the database, given when the analysis is made (ACC001, or one like\n"
    "         46373317476CGOW for an analysis made in the calculator); the window's Code column and\n"
    "         list's Master column show them.\n"
    "CONNECTION is --sqlite FILE (created when missing) or --pg CONNINFO (a PostgreSQL connection\n"
    "string such as \"host=/run/postgresql dbname=estates user=surveyor\"). Leave the password out of\n"
    "         CONNINFO, where other users of the computer can see it: PostgreSQL's own client library\n"
    "         reads it from ~/.pgpass (or the file PGPASSFILE names) or from PGPASSWORD. Messages name\n"
    "         the database, server, port and user, never the password. When the server asks for a\n"
    "         password that none of these gives and the host runs on a terminal, it asks for it there\n"
    "         (without showing it).\n"
    "--seed   creates the database's views when they are missing (or upgrades them) and writes a small\n"
    "         demonstration estate.\n"
    "--upgrade brings the database to this release's schema in one transaction: on a property\n"
    "         database another program made, adds Shopwise's schema table and the row versions that keep\n"
    "         one user's save from overwriting another's.\n"
    "list     lists the tenancies: code, unit, address, town, tenant and master analysis.\n"
    "import   adds the analysis in FILE (or the first transaction of a transaction file, with its\n"
    "         analyses) to the tenancy CODE; the analysis becomes the tenancy's master analysis.\n"
    "export   writes the master analysis of the tenancy CODE to the analysis file OUT.rvxacc.\n";

void PrintError(const QString& iMessage)
{
    // qPrintable yields a local 8-bit pointer that is valid only until the end of this statement,
    // which is all fprintf needs.
    std::fprintf(stderr, "shopwise-host: %s\n", qPrintable(iMessage));
}

// The terminal's modes while the password is typed, put back should the user interrupt.
int theTerminal = -1;
// These are globals because a signal handler gets no arguments: AskPasswordOnTerminal stores the
// open terminal and its modes from before echo was turned off, and theTerminal goes back to -1
// once the modes are restored.
termios theTerminalModes{};

// Puts back the saved modes, restores the default action and raises the signal again, so the
// process ends or suspends as it would have without the handler, but with echo back on.
extern "C" void RestoreTerminalAndStop(int iSignal)
{
    tcsetattr(theTerminal, TCSAFLUSH, &theTerminalModes);
    signal(iSignal, SIG_DFL);
    raise(iSignal);
}

// Asks for the database password on the controlling terminal without echoing it; empty when there is
// no terminal or nothing was typed. Ctrl-C or Ctrl-Z while it is typed leave the terminal echoing.
QString AskPasswordOnTerminal(const QString& iPrompt)
{
    // Without a terminal on stdin the result is empty, and OpenSession then gives up and rethrows
    // the password refusal.
    if (!isatty(STDIN_FILENO))
        return {};
    // The prompt and answer go through /dev/tty rather than stdin and stdout, so they still reach
    // the user when the output is redirected; O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        return {};
    termios saved{};
    // When the modes cannot be read, the password is still read, but echo stays on and no handlers
    // are installed.
    const bool hasModes = tcgetattr(tty, &saved) == 0;
    if (hasModes) {
        // The globals are set before the handlers are installed, so a signal arriving at once
        // restores the right modes.
        theTerminal = tty;
        theTerminalModes = saved;
        for (int stop : {SIGINT, SIGTERM, SIGQUIT, SIGTSTP, SIGHUP})
            signal(stop, RestoreTerminalAndStop);
        // ECHO is cleared and ICANON kept, so the answer is read a whole line at a time with the
        // terminal's line editing; TCSAFLUSH drops anything typed before the prompt.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ICANON;
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const QByteArray prompt = iPrompt.toLocal8Bit();
    [[maybe_unused]] ssize_t written = write(tty, prompt.constData(), static_cast<size_t>(prompt.size()));
    QByteArray typed;
    char byte = 0;
    // The loop reads one byte at a time until newline, end of file, a read error or 4096 bytes.
    // The flushing restore below discards what is left of a longer line.
    while (read(tty, &byte, 1) == 1 && byte != '\n' && typed.size() < 4096)
        typed.append(byte);
    if (hasModes) {
        tcsetattr(tty, TCSAFLUSH, &saved);
        for (int stop : {SIGINT, SIGTERM, SIGQUIT, SIGTSTP, SIGHUP})
            signal(stop, SIG_DFL);
        theTerminal = -1;
    }
    // The newline goes to the terminal because, with echo off, the user's Enter was not shown.
    written = write(tty, "\n", 1);
    close(tty);
    const QString password = QString::fromLocal8Bit(typed);
    // The raw bytes are overwritten once they are converted; only the QString copy remains.
    typed.fill('\0');
    return password;
}

// Opens the session; a PostgreSQL server that wants a password none of libpq's sources gave is asked
// for it on the terminal, at most three times.
std::unique_ptr<THostSession> OpenSession(TRVXDatabaseLocation& ioLocation)
{
    // Attempt 1 uses what libpq finds on its own. A password refusal on attempts 1, 2 and 3 leads
    // to a prompt, and a refusal on attempt 4 is rethrown, so the user is asked at most three
    // times. Other errors, and SQLite databases, are rethrown at once.
    for (int attempt = 1;; ++attempt) {
        try {
            return std::make_unique<THostSession>(ioLocation);
        } catch (const TRVXError& error) {
            if (ioLocation.Kind != TRVXDatabaseLocation::dkPostgreSQL || attempt > 3 ||
                !IsPasswordRefusal(error.Message()))
                throw;
            // The first refusal is not printed because the prompt answers it; later ones tell the
            // user the typed password was refused.
            if (attempt > 1)
                PrintError(error.Message());
            ioLocation.Password = AskPasswordOnTerminal(QStringLiteral("Password for the database: "));
            // An empty answer (no terminal, or nothing typed) rethrows the refusal instead of
            // asking again.
            if (ioLocation.Password.isEmpty())
                throw;
        }
    }
}

} // namespace

// Whether the arguments name a command (no window needed).
bool HasCommand(int argc, char* argv[])
{
    // Any argument equal to a command word counts, wherever it stands in the list.
    for (int i = 1; i < argc; ++i) {
        for (const char* command : {"--seed", "--upgrade", "list", "import", "export", "--help", "--version"}) {
            if (std::strcmp(argv[i], command) == 0)
                return true;
        }
    }
    // No arguments at all also counts as a command, so no GUI application is made before main
    // prints the usage.
    return argc <= 1;
}

int main(int argc, char* argv[])
{
    // The application type must be chosen when it is constructed. Commands use QCoreApplication,
    // so they need no display.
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
    // The hand-over of one analysis: --open TENANCY [--analysis CODE].
    QString openTenancy;
    QString openAnalysis;
    // Each option is removed from args together with its value, so the connection and command
    // parsing below never see them. A value starting with "--", as in "--open --sqlite", counts as
    // a missing code.
    for (const auto& [option, value] :
         {std::pair{QStringLiteral("--open"), &openTenancy}, std::pair{QStringLiteral("--analysis"), &openAnalysis}}) {
        const qsizetype at = args.indexOf(option);
        if (at < 0)
            continue;
        if (at + 1 >= args.size() || args.at(at + 1).startsWith(u"--")) {
            PrintError(QStringLiteral("%1 needs a code").arg(option));
            return 2;
        }
        *value = args.at(at + 1);
        args.remove(at, 2);
    }
    if (!openAnalysis.isEmpty() && openTenancy.isEmpty()) {
        PrintError(QStringLiteral("--analysis goes with --open TENANCY"));
        return 2;
    }
    TRVXDatabaseLocation location;
    // Without a connection the program prints the reason and then the usage, and ends with status
    // 2.
    if (!TakeDatabaseLocation(args, location)) {
        PrintError(QStringLiteral("say which database: --sqlite FILE or --pg CONNINFO"));
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Here the program only warns and carries on with the connection as given.
    if (location.Kind == TRVXDatabaseLocation::dkPostgreSQL &&
        location.Target.contains(QStringLiteral("password="), Qt::CaseInsensitive))
        PrintError(QStringLiteral("warning: a password on the command line is visible to other users of this "
                                  "computer; keep it in ~/.pgpass or PGPASSWORD instead"));
    if (windowed) {
        SetUpShopwiseApplication(); // the calculator window keeps the program's own settings
    } else {
        RegisterAnalysisClasses();
        QCoreApplication::setApplicationName(QStringLiteral("Shopwise Host"));
    }
    try {
        // The session is declared before the window, so it is destroyed after the window that
        // refers to it.
        const std::unique_ptr<THostSession> opened = OpenSession(location);
        THostSession& session = *opened;
        // In command mode the command's return value becomes the exit status, and the views are
        // not required.
        if (!windowed)
            return RunHostCommand(session, args);
        session.RequireViews();
        THostWindow window(session);
        TRVXAccommodationList* handedOver = nullptr;
        if (!openTenancy.isEmpty()) {
            QString error;
            // An unknown tenancy or analysis ends the host with status 1 before the window is
            // shown.
            handedOver = window.OpenHandedOver(openTenancy, openAnalysis, error);
            if (!handedOver) {
                PrintError(error);
                return 1;
            }
        }
        window.show();
        if (handedOver)
            QTimer::singleShot(0, &window, [&window, handedOver] { window.EditAnalysis(handedOver); });
        return QApplication::exec();
    } catch (const std::exception& error) {
        PrintError(ErrorText(error));
        return 1;
    }
}
