#pragma once

// The form settings file ("ShopwiseFormSettings.ini" in the product's Settings folder), the one place that
// names it and its keys: where the main window was left, the product's web addresses, the e-mail program
// the user named and the largest analysis file the program reads. Each value is read and written afresh
// at each access.

#include <QRect>
#include <QString>

#include <optional>

class TRVXFormSettings
{
public:
    explicit TRVXFormSettings(const QString& iIniFileName);
    // "ShopwiseFormSettings.ini" in the product's Settings folder (not created here).
    static QString DefaultIniFileName();

    QString IniFileName() const { return fIniFileName; }

    // [ZoneAForm]: the main window's normal rectangle as Left, Top, Right, Bottom (each missing or not a
    // number: none), whether it was maximised, and whether a placement was saved at all ("Saved=1").
    struct TPlacement
    {
        bool Saved = false;
        bool Maximized = false;
        std::optional<int> Left;
        std::optional<int> Top;
        std::optional<int> Right;
        std::optional<int> Bottom;
    };
    TPlacement Placement() const;
    void SetPlacement(const QRect& iNormal, bool iMaximized);

    // [Internet] "HomePage" and "UpdateInformation", trimmed (empty: none kept).
    QString HomePage() const;
    QString UpdateInformation() const;
    // [Mail] "Command", trimmed: the e-mail program the user named (empty: the system's own).
    QString MailCommand() const;
    // Writes the addresses given where the file keeps none, and an empty mail program entry where it has
    // none, so that they can be found and changed there; nothing when the file cannot be written.
    void WriteMissingEntries(const QString& iHomePage, const QString& iUpdateInformation);
    // [Files] "MaximumFileSizeMB": the largest analysis file read, in megabytes (0 when none is kept or it
    // is not a size above 0).
    qint64 MaximumFileSizeMB() const;

private:
    QString fIniFileName;
};
