#pragma once

// A workbook file as the zip package it is: its parts read by name, some replaced, added or removed,
// and the whole written out again with every part nobody changed copied as it was (compressed bytes
// included).

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

struct zip;
struct zip_stat;

class TRVXXlsxPackage
{
public:
    // An empty package, to be filled part by part.
    TRVXXlsxPackage();
    // Opens a package; throws TRVXError naming the file and saying why it cannot be read, also when a
    // part would unpack past 32 MB, all parts past 128 MB, or a large part is packed over 200 times.
    explicit TRVXXlsxPackage(const QString& iFileName);
    // Opens a package held in memory; iName stands for it in messages.
    TRVXXlsxPackage(const QByteArray& iBytes, const QString& iName);
    ~TRVXXlsxPackage();
    TRVXXlsxPackage(const TRVXXlsxPackage&) = delete;
    TRVXXlsxPackage& operator=(const TRVXXlsxPackage&) = delete;

    QString FileName() const { return fFileName; }
    // The parts in the package's order, new ones last.
    QStringList PartNames() const;
    bool Has(const QString& iPart) const;
    // A part's bytes; throws TRVXError for a part the package lacks.
    QByteArray Read(const QString& iPart) const;
    void Write(const QString& iPart, const QByteArray& iBytes);
    void Remove(const QString& iPart);

    // Writes the package to a file whole or not at all: the zip library writes a temporary file beside
    // it and renames it into place, so a file that was there stays as it was on any failure. Throws
    // TRVXError naming the file and the reason.
    void SaveAs(const QString& iFileName) const;

private:
    void ReadPartNames();
    // Refuses a part whose declared sizes break the limits; returns the unpacked total with it.
    std::uint64_t CheckPartSize(const struct zip_stat& iStat, std::uint64_t iTotalBefore) const;

    QString fFileName;
    zip* fZip = nullptr;
    QByteArray fBytes;                   // the package read from memory, kept while it is open
    QStringList fOrder;                  // the parts of the opened file, in order
    QHash<QString, QByteArray> fWritten; // parts replaced or added
    QStringList fAdded;                  // parts added, in order
    QSet<QString> fRemoved;
};
