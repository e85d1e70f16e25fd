// The form settings file.

#include "desktop/RVXFormSettings.h"

#include "desktop/RVXDesktop.h"

#include <QSettings>

namespace {

// With IniFormat, a key such as "Internet/HomePage" is the entry HomePage in the [Internet]
// section.
const QString kPlacementSection = QStringLiteral("ZoneAForm");
const QString kHomePageKey = QStringLiteral("Internet/HomePage");
const QString kUpdateKey = QStringLiteral("Internet/UpdateInformation");
const QString kMailCommandKey = QStringLiteral("Mail/Command");
const QString kMaximumFileSizeKey = QStringLiteral("Files/MaximumFileSizeMB");

} // namespace

// Only the path is kept. Each accessor opens its own QSettings on it, so a change made by another
// writer is seen at the next call.
TRVXFormSettings::TRVXFormSettings(const QString& iIniFileName) : fIniFileName(iIniFileName) {}

QString TRVXFormSettings::DefaultIniFileName()
{
    // Passing false means the folder is not created here, so the path may name a folder that does
    // not exist yet.
    return GetDocumentsFolder(dfSettings, QStringLiteral("Shopwise"), false) +
           QStringLiteral("ShopwiseFormSettings.ini");
}

TRVXFormSettings::TPlacement TRVXFormSettings::Placement() const
{
    QSettings store(fIniFileName, QSettings::IniFormat);
    store.beginGroup(kPlacementSection);
    const auto number = [&store](const QString& iKey) -> std::optional<int> {
        bool ok = false;
        // The ok flag tells a missing or non-numeric value (nullopt) apart from a stored 0.
        const int value = store.value(iKey).toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    TPlacement placement;
    // Only exactly 1 counts as true; a missing value, 0 or 2 all read as false.
    placement.Saved = number(QStringLiteral("Saved")).value_or(0) == 1;
    placement.Maximized = number(QStringLiteral("Maximized")).value_or(0) == 1;
    placement.Left = number(QStringLiteral("Left"));
    placement.Top = number(QStringLiteral("Top"));
    placement.Right = number(QStringLiteral("Right"));
    placement.Bottom = number(QStringLiteral("Bottom"));
    return placement;
}

void TRVXFormSettings::SetPlacement(const QRect& iNormal, bool iMaximized)
{
    QSettings store(fIniFileName, QSettings::IniFormat);
    store.beginGroup(kPlacementSection);
    store.setValue(QStringLiteral("Maximized"), iMaximized ? 1 : 0);
    store.setValue(QStringLiteral("Left"), iNormal.left());
    store.setValue(QStringLiteral("Top"), iNormal.top());
    // Right and Bottom are stored as one past the last pixel, unlike QRect::right(): left 100 and
    // width 800 store Right=900.
    store.setValue(QStringLiteral("Right"), iNormal.left() + iNormal.width());
    store.setValue(QStringLiteral("Bottom"), iNormal.top() + iNormal.height());
    store.setValue(QStringLiteral("Saved"), 1);
    store.endGroup();
    // sync writes the file now rather than when the store is destroyed.
    store.sync();
}

QString TRVXFormSettings::HomePage() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kHomePageKey).toString().trimmed();
}

QString TRVXFormSettings::UpdateInformation() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kUpdateKey).toString().trimmed();
}

QString TRVXFormSettings::MailCommand() const
{
    return QSettings(fIniFileName, QSettings::IniFormat).value(kMailCommandKey).toString().trimmed();
}

void TRVXFormSettings::WriteMissingEntries(const QString& iHomePage, const QString& iUpdateInformation)
{
    QSettings store(fIniFileName, QSettings::IniFormat);
    // If the file cannot be read or parsed, nothing is written.
    if (store.status() != QSettings::NoError)
        return;
    // A value that is present and not blank is kept; a value of spaces only counts as missing and
    // is replaced.
    if (store.value(kHomePageKey).toString().trimmed().isEmpty())
        store.setValue(kHomePageKey, iHomePage);
    if (store.value(kUpdateKey).toString().trimmed().isEmpty())
        store.setValue(kUpdateKey, iUpdateInformation);
    // The entry the messages about e-mail name is there to be filled in, empty until the user names a program.
    if (!store.contains(kMailCommandKey))
        store.setValue(kMailCommandKey, QString());
}

qint64 TRVXFormSettings::MaximumFileSizeMB() const
{
    // toLongLong gives 0 for a missing or non-numeric value, and negatives are clamped: "-5" reads
    // as 0, "12" as 12.
    const qint64 megabytes = QSettings(fIniFileName, QSettings::IniFormat).value(kMaximumFileSizeKey).toLongLong();
    return megabytes > 0 ? megabytes : 0;
}
