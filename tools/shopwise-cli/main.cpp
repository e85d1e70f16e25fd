// shopwise-cli: reads an analysis or transaction file and prints its calculation, as a table for a
// terminal or as one JSON object for scripts.

#include "CalcReport.h"
#include "DesignerPasswordCommand.h"
#include "HeapTuning.h"
#include "PdfReport.h"
#include "ScheduleCommand.h"
#include "SendCommand.h"
#include "StderrMessage.h"
#include "TablesReport.h"
#include "XlsxReport.h"
#include "ZoneCommand.h"

#include "analysis/RVXAccTransaction.h"
#include "analysis/RVXAnalysisRegistry.h"
#include "analytics/RVXNetEffectiveRent.h"
#include "data/dmSWC.h"
#include "objects/RVXError.h"
#include "objects/RVXObjectLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The help text, printed to the standard output by --help and to the standard error after an
// unknown or missing command.
const char* const kUsage =
    "Usage:\n"
    "  shopwise-cli calc FILE [--json] [--discount-rate PCT] [--sensitivity] [--lenient]\n"
    "  shopwise-cli solve FILE --target RENT [--set-rate] [--json] [--lenient]\n"
    "  shopwise-cli tables FILE [--json] [--lenient]\n"
    "  shopwise-cli pdf FILE OUT.pdf [--template NAME] [--discount-rate PCT] [--lenient]\n"
    "  shopwise-cli xlsx FILE OUT.xlsx [--template PATH] [--lenient]\n"
    "  shopwise-cli zone --width W --depth D [--metric] [--zone-depth Z] [--zones N] [--remainder DIVISOR]\n"
    "                    [--masked ZONE=AREA]... [--json]\n"
    "  shopwise-cli schedule FILE|FOLDER... [--metric] [--tone median|FIGURE] [--json|--csv]\n"
    "  shopwise-cli send --code NNN|- [--target ADDRESS]... [--device NAME|ADDRESS]... [--wait SECONDS]\n"
    "                   [--port P] [--settings FILE] FILE...\n"
    "  shopwise-cli designer-password [--settings FILE] < PASSWORD\n"
    "  shopwise-cli --help | --version\n"
    "\n"
    "calc   prints the totals of the analysis in FILE (an analysis file, or a transaction file:\n"
    "       the first analysis of the first transaction, else of the budget-rent transaction).\n"
    "solve  solves the Zone A rate from the total rent RENT, prints the same report after it and\n"
    "       the solved rates; with --set-rate the analysis takes the solved rate first.\n"
    "tables prepares the analysis in FILE for printing and prints every table that reports and the\n"
    "       Excel export read: its name, its columns in order and its rows, the key report row first.\n"
    "pdf    writes the report of the analysis in FILE to OUT.pdf, with the template the analysis\n"
    "       records (or the one the program falls back to), or the template NAME of the user's\n"
    "       template store, or the template file NAME. On failure no OUT.pdf is left behind.\n"
    "       With --discount-rate, or when the program's settings ask for it, the report prints the\n"
    "       net effective rents beneath the incentives.\n"
    "xlsx   exports the analysis in FILE to the Excel workbook OUT.xlsx with the template file PATH,\n"
    "       or the user's copy of the template for the analysis's model, or the program's own.\n"
    "       On failure no OUT.xlsx is left behind and an earlier one stays as it was.\n"
    "--discount-rate adds the net effective rent straight-line and discounted at PCT a year (rent paid\n"
    "       monthly in advance) and the Zone A rate the discounted one implies.\n"
    "--sensitivity adds the Zone A rate re-solved from the same target rent with one assumption changed\n"
    "       at a time (rent free and amortisation period, remainder weighting, ITZA rounding).\n"
    "zone   prints the zone rows of a shop of internal width W and depth D (feet, or metres with\n"
    "       --metric): zones of depth Z (default 20 ft or 6.1 m), N of them (default 3) before the\n"
    "       remainder, weighted A/1, A/2, A/4, ... and the remainder at the next halving or A/DIVISOR.\n"
    "       --masked splits AREA off the zone named ZONE into a row beneath it weighted halfway to\n"
    "       the next zone (\"Zone B=150\": 150 at A/3).\n"
    "schedule lists the analyses of the analysis and transaction files named and of those in each\n"
    "       FOLDER and its subfolders, each file once, with the summary of their Zone A rates (count,\n"
    "       mean, median, min, max, standard deviation) and the tone (the median, or FIGURE), per\n"
    "       sq ft or per m² with --metric; a file that cannot be read is listed with its error and left\n"
    "       out of the figures. --csv prints the schedule as CSV.\n"
    "send   sends the analysis FILEs to the phone apps on the local network that prove the code NNN\n"
    "       (three digits 0 to 8; with --code - read from the standard input, where other users of the\n"
    "       computer cannot see it)\n"
    "       (found by broadcast on every network, or at each ADDRESS: an IP address with an optional\n"
    "       :port, a subnet mask or a network such as 192.168.1.0/24); --wait is how long to listen\n"
    "       for apps (default 2.5 s), --code-wait how long an app may take to answer with the code\n"
    "       (default 180 s). Only the devices --device names (by the name they answer with or their\n"
    "       address) are paired with and asked for the code; without --device, the one device that\n"
    "       answered (several: none, and they are listed). Three wrong codes refuse sending for 60 s,\n"
    "       each further three for twice as long, counted with the Send To Phone window's in the\n"
    "       folder of the settings file FILE (PhoneLinkTries.ini). Exits 0 when at least one app\n"
    "       received every file.\n"
    "designer-password keeps the first line of the standard input as the report designer's password\n"
    "       (letters compared without regard to case), as a salted hash in the settings file FILE\n"
    "       (default Documents/RVX/Shopwise/Settings/Shopwise.ini); until one is kept it is MARBLE.\n"
    "--json prints exactly one JSON object instead of a table.\n"
    "--lenient goes on with a file that looks cut off (one that does not end with the FileCreated=\n"
    "       line every save writes), after a warning; without it such a file stops the command.\n";

// The analysis a file stands for, or null.
TRVXAccommodationList* AnalysisOf(TRVXSaveableObject* iRoot)
{
    // An analysis file loads as the analysis itself. A transaction file loads as a manager that
    // picks the analysis to open, which may be none.
    if (auto* analysis = dynamic_cast<TRVXAccommodationList*>(iRoot))
        return analysis;
    auto* manager = dynamic_cast<TRVXAccTransactionManager*>(iRoot);
    return manager ? manager->AnalysisToOpen() : nullptr;
}

// The options of the file commands, filled in by ParseArguments and read by Run.
struct TOptions
{
    QString Command;
    QString File;
    // Used only by pdf and xlsx, for which it is the second plain argument.
    QString OutFile;
    QString Template;
    bool Json = false;
    bool SetRate = false;
    bool Lenient = false;
    bool HasTarget = false;
    // Meaningful only when HasTarget is true; solve requires it.
    double Target = 0;
    // Discount rate and sensitivity for calc and solve; the discount rate also goes to pdf.
    TCalcReportExtras Extras;
};

// Reads the command and its options, then checks the combinations each command allows. Options may
// come before or after the files. Returns false, with oError set, at the first problem found.
bool ParseArguments(const QStringList& iArgs, TOptions& oOptions, QString& oError)
{
    // The first argument is the command; main has already checked that it names one of the five
    // file commands.
    oOptions.Command = iArgs.value(0);
    for (int i = 1; i < iArgs.size(); ++i) {
        const QString& arg = iArgs.at(i);
        if (arg == u"--json") {
            oOptions.Json = true;
        } else if (arg == u"--lenient") {
            oOptions.Lenient = true;
        } else if (arg == u"--set-rate") {
            oOptions.SetRate = true;
        } else if (arg == u"--sensitivity") {
            oOptions.Extras.Sensitivity = true;
        } else if (arg == u"--discount-rate") {
            double percent = 0;
            // value(++i) gives an empty string past the end, so a missing percent reaches
            // ParseDiscountRatePercent as empty text.
            if (!ParseDiscountRatePercent(iArgs.value(++i), percent, oError))
                return false;
            oOptions.Extras.DiscountRatePercent = percent;
        } else if (arg == u"--target") {
            bool ok = false;
            // The C locale reads "40000" or "40000.5"; a missing value is empty text and fails the
            // parse.
            oOptions.Target = QLocale::c().toDouble(iArgs.value(++i), &ok);
            if (!ok) {
                oError = QStringLiteral("--target needs a number, such as --target 40000");
                return false;
            }
            oOptions.HasTarget = true;
        } else if (arg == u"--template") {
            // Here a missing value is caught explicitly before i steps past the end.
            if (i + 1 >= iArgs.size()) {
                oError = QStringLiteral("--template needs a template name or file");
                return false;
            }
            oOptions.Template = iArgs.at(++i);
        } else if (arg.startsWith(u"--")) {
            oError = QStringLiteral("unknown option %1").arg(arg);
            return false;
        } else if (oOptions.File.isEmpty()) {
            oOptions.File = arg;
        } else if ((oOptions.Command == u"pdf" || oOptions.Command == u"xlsx") && oOptions.OutFile.isEmpty()) {
            oOptions.OutFile = arg;
        } else {
            oError = QStringLiteral("only one file can be given");
            return false;
        }
    }
    if (oOptions.File.isEmpty()) {
        oError = QStringLiteral("%1 needs a file").arg(oOptions.Command);
        return false;
    }
    const bool output = oOptions.Command == u"pdf" || oOptions.Command == u"xlsx";
    if (output && oOptions.OutFile.isEmpty()) {
        oError = QStringLiteral("%1 needs the analysis file and the file to write").arg(oOptions.Command);
        return false;
    }
    // The checks run in order and the first one that fails sets the error: "pdf a.swa out.pdf
    // --json" stops here.
    if (output && (oOptions.Json || oOptions.HasTarget || oOptions.SetRate)) {
        oError = QStringLiteral("%1 takes no --json, --target or --set-rate").arg(oOptions.Command);
        return false;
    }
    if (!output && !oOptions.Template.isEmpty()) {
        oError = QStringLiteral("only pdf and xlsx take --template");
        return false;
    }
    // tables only prints the prepared data, so it takes no solving options, though it does take
    // --json.
    if (oOptions.Command == u"tables" && (oOptions.HasTarget || oOptions.SetRate)) {
        oError = QStringLiteral("tables takes no --target or --set-rate");
        return false;
    }
    const bool calculates = oOptions.Command == u"calc" || oOptions.Command == u"solve";
    if (!calculates && oOptions.Extras.Sensitivity) {
        oError = QStringLiteral("only calc and solve take --sensitivity");
        return false;
    }
    // pdf takes --discount-rate too, because its report can print the discounted net effective
    // rents.
    if (!calculates && oOptions.Command != u"pdf" && oOptions.Extras.DiscountRatePercent) {
        oError = QStringLiteral("only calc, solve and pdf take --discount-rate");
        return false;
    }
    if (oOptions.Command == u"solve" && !oOptions.HasTarget) {
        oError = QStringLiteral("solve needs --target RENT");
        return false;
    }
    return true;
}

// Runs the print preparation on the analysis and prints the tables it fills.
int PrintTables(TRVXAccommodationList& ioAnalysis, bool iJson)
{
    // This is the same stand-alone print preparation as pdf and xlsx use, so the tables shown are
    // the ones they read.
    TdmdSWC module;
    module.SetShopwiseMode(swcmStandAlone);
    try {
        module.PopulateDatasetsWithAnalysisForPrinting(&ioAnalysis);
    } catch (const TRVXError& e) {
        PrintToStderr(e.Message());
        return 1;
    }
    const QString report = iJson ? TablesReportJson(module) : TablesReportTable(module);
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

// Loads the file, finds its analysis and checks that the file ends as a save leaves it, then acts
// on the command. Returns the exit status, which is 1 for any failure.
int Run(const TOptions& iOptions)
{
    // The loader's messages are set to go to the standard error with the program's prefix before
    // anything is loaded.
    SetLoadMessageHandler([](const QString& iMessage) { PrintToStderr(iMessage); });
    std::unique_ptr<TRVXSaveableObject> root;
    try {
        // The loader reports a file it refuses by throwing; a file that holds nothing it
        // recognises gives a null root instead.
        root = TRVXObjectLoader::LoadObject(iOptions.File);
    } catch (const TRVXError& e) {
        // The refusal names the file it is about.
        PrintToStderr(e.Message().contains(iOptions.File) ? e.Message()
                                                          : iOptions.File + QStringLiteral(": ") + e.Message());
        return 1;
    }
    if (!root) {
        // A missing file the reader has reported; anything else holds no object.
        const QFileInfo file(iOptions.File);
        // An empty file and a file with unknown contents get different messages: a size of 0 is
        // reported as empty.
        if (file.exists())
            PrintToStderr(file.size() == 0
                              ? QStringLiteral("%1 is not an analysis file: it is empty").arg(iOptions.File)
                              : QStringLiteral("%1 is not an analysis file: it holds none of the "
                                               "sections an analysis file is made of")
                                    .arg(iOptions.File));
        return 1;
    }
    // root stays alive until Run returns, and analysis is used only within Run.
    TRVXAccommodationList* analysis = AnalysisOf(root.get());
    if (!analysis) {
        PrintToStderr(QStringLiteral("%1 holds no analysis").arg(iOptions.File));
        return 1;
    }
    // This is checked after loading, so with --lenient a cut-off file that still loads goes on
    // with a warning instead of an error.
    if (!ObjectFileIsComplete(iOptions.File)) {
        const QString why = QStringLiteral("%1 looks incomplete: it does not end with the FileCreated= line every "
                                           "save writes, so it may have been cut off or damaged")
                                .arg(iOptions.File);
        if (!iOptions.Lenient) {
            PrintToStderr(why + QStringLiteral(" (--lenient reads what it holds)"));
            return 1;
        }
        PrintToStderr(QStringLiteral("warning: ") + why);
    }
    if (iOptions.Command == u"tables")
        return PrintTables(*analysis, iOptions.Json);
    if (iOptions.Command == u"pdf" || iOptions.Command == u"xlsx") {
        QStringList messages;
        int pages = 0;
        // Both writers collect messages rather than printing them, so warnings and errors are
        // printed here in one place.
        const int status = iOptions.Command == u"pdf"
                               ? WriteReportPdfFile(*analysis, iOptions.OutFile, iOptions.Template,
                                                    iOptions.Extras.DiscountRatePercent, messages, pages)
                               : WriteXlsxFile(*analysis, iOptions.OutFile, iOptions.Template, messages);
        for (const QString& message : messages)
            PrintToStderr(message);
        // pages stays 0 for xlsx and for a failed pdf, so the page line prints only after a PDF
        // was written.
        if (pages > 0)
            std::printf("%s: %d %s\n", qPrintable(iOptions.OutFile), pages, pages == 1 ? "page" : "pages");
        return status;
    }
    // Empty for calc; for solve it holds the solved rates, which the report prints after the
    // totals.
    std::optional<TShopwiseRec> solved;
    if (iOptions.Command == u"solve") {
        try {
            // SetRate is passed on, so the analysis can take the solved rate before the report
            // below reads it.
            solved = analysis->CalculateZoneARateFromTargetRent(iOptions.Target, iOptions.SetRate);
        } catch (const TRVXError& e) {
            PrintToStderr(e.Message());
            return 1;
        }
    }
    // calc and solve share one report; the extras add the discounted rents and the sensitivity
    // when they were asked for.
    const QString report = iOptions.Json ? CalcReportJson(*analysis, solved, iOptions.Extras)
                                         : CalcReportTable(*analysis, solved, iOptions.Extras);
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

} // namespace

// Handles --version and --help and hands zone, schedule, designer-password and send to their own
// argument parsers. The file commands go through ParseArguments to Run. Usage errors exit with 2.
int main(int argc, char* argv[])
{
    // The heap is prepared first, before any file is read.
    PrepareHeapForLargeFiles();
    // A command-line run needs no event loop: the arguments are taken as the system gives them.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // Done once, before any command that reads files.
    RegisterAnalysisClasses();
    // value(0) gives an empty string when no arguments were given, which leads to "no command
    // given" below.
    const QString command = args.value(0);
    if (command == u"--version") {
        std::printf("shopwise-cli %s\n", SHOPWISE_VERSION);
        return 0;
    }
    if (command == u"--help" || command == u"-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == u"zone")
        return RunZoneCommand(args.mid(1));
    if (command == u"schedule")
        return RunScheduleCommand(args.mid(1));
    if (command == u"designer-password")
        return RunDesignerPasswordCommand(args.mid(1));
    // send needs an event loop for its network work, so only send creates a QCoreApplication,
    // which lives until RunSendCommand returns.
    if (command == u"send") {
        QCoreApplication application(argc, argv);
        return RunSendCommand(args.mid(1));
    }
    // Anything else must be one of the five file commands; otherwise the usage goes to the
    // standard error with exit code 2.
    if (command != u"calc" && command != u"solve" && command != u"tables" && command != u"pdf" && command != u"xlsx") {
        if (command.isEmpty())
            PrintToStderr(QStringLiteral("no command given"));
        else
            PrintToStderr(QStringLiteral("unknown command '%1'").arg(command));
        std::fputs(kUsage, stderr);
        return 2;
    }
    TOptions options;
    QString error;
    if (!ParseArguments(args, options, error)) {
        PrintToStderr(error);
        return 2;
    }
    // Only pdf needs a GUI application; the other file commands run without any Qt application
    // object.
    if (options.Command != u"pdf")
        return Run(options);
    // Reports measure text with the fonts the program carries: that needs a GUI application, though no
    // window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the desktop session (no runtime folder, say) mean nothing to a batch run.
    qInstallMessageHandler([](QtMsgType iType, const QMessageLogContext&, const QString& iMessage) {
        // Only critical and fatal messages reach the user; debug, info and warning notes are
        // dropped.
        if (iType == QtCriticalMsg || iType == QtFatalMsg)
            PrintToStderr(iMessage);
    });
    // It is created after the platform variable and the message handler are set, so it loads the
    // offscreen platform and its start-up notes are filtered.
    QGuiApplication application(argc, argv);
    return Run(options);
}
