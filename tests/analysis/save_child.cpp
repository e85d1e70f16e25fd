// rvx-save-child: saves one analysis of 10,000 sections, for the tests that kill a save half-way.
//
//   rvx-save-child ours|inplace FILE VERSION
//
// "ours" saves with the object file writer; "inplace" writes the same text straight over the file, as
// a careless writer would, so the tests can show they catch a torn file. It prints "saving" when the
// writing starts and "saved" when it is done.

#include "support/RVXAnalysisBuilders.h"

#include "analysis/RVXAnalysisRegistry.h"
#include "objects/RVXClock.h"
#include "objects/RVXObjectSaver.h"
#include "objects/RVXTextFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// The analysis of a version: 10,000 sections whose figures depend on the version.
void Build(TRVXAccommodationList& ioList, int iVersion)
{
    ioList.SetAccommodationType(accZoned);
    ioList.SetDescription(QStringLiteral("Version %1").arg(iVersion));
    for (int i = 1; i < 10000; ++i) {
        if (i % 2)
            AddZone(ioList, 100 + (i * iVersion) % 97);
        else
            AddLinkedArea(ioList, 250 + (i * iVersion) % 31, 10);
    }
    ioList.SetZoneARate(40 + iVersion);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3)
        return 2;
    RegisterAnalysisClasses();
    // The same identifiers and dates in every run, so that two saves of a version give the same file.
    const int version = args.at(2).toInt();
    rvx::seedRandomLettersForTesting(static_cast<quint32>(version));
    rvx::setClockForTesting([] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0)); });
    TRVXAccommodationList list;
    Build(list, version);
    const auto saving = [] {
        std::puts("saving");
        std::fflush(stdout);
    };
    if (args.at(0) == u"ours") {
        saving();
        TRVXObjectSaver::SaveObject(&list, args.at(1));
    } else {
        QStringList lines;
        TRVXObjectSaver::SaveObject(&list, lines);
        lines << QString() << QStringLiteral("FileCreated=now") << QString();
        const QByteArray bytes = EncodeTextFileLines(lines);
        saving();
        QFile file(args.at(1));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return 1;
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            file.write(bytes.mid(at, 4096));
    }
    std::puts("saved");
    std::fflush(stdout);
    return 0;
}
