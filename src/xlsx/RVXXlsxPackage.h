#pragma once

// A workbook file as the zip package it is: its parts read by name, some replaced, added or removed,
// and the whole written out again with every part nobody changed copied as it was (compressed bytes
// included).

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct zip;

class TRVXXlsxPackage
{
public:
    // An empty package, to be filled part by part.
    TRVXXlsxPackage();
    // Opens a package; throws TRVXError naming the file and saying why it cannot be read.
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

    QString fFileName;
    zip* fZip = nullptr;
    QByteArray fBytes;                   // the package read from memory, kept while it is open
    QStringList fOrder;                  // the parts of the opened file, in order
    QHash<QString, QByteArray> fWritten; // parts replaced or added
    QStringList fAdded;                  // parts added, in order
    QSet<QString> fRemoved;
};
