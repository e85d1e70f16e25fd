/*
 * Wraps a libzip archive, opened read-only from a file or from memory, and keeps pending changes
 * on top of it. Write keeps bytes in fWritten and notes new names in fAdded; Remove marks names in
 * fRemoved. Read, Has and PartNames consult these changes before the archive. Both opening
 * constructors call ReadPartNames, which records the entry names in order and checks the declared
 * sizes against the limits. SaveAs builds a new archive from PartNames, taking written parts from
 * memory and every other part from fZip, so fZip must stay open until SaveAs is done.
 */
#include "xlsx/RVXXlsxPackage.h"

#include "objects/RVXError.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <zip.h>

namespace {

// Turns libzip's error text into a QString, decoding it from the local 8-bit encoding.
QString ZipMessage(zip_error_t* iError)
{
    return QString::fromLocal8Bit(zip_error_strerror(iError));
}

// zip_open reports only a bare error code; this wraps the code in a zip_error_t to get its text.
QString CodeMessage(int iCode)
{
    zip_error_t error;
    zip_error_init_with_code(&error, iCode);
    const QString message = ZipMessage(&error);
    zip_error_fini(&error);
    return message;
}

// What a part may unpack to, all parts together, and how many times smaller than that a large part may
// be packed: a workbook's XML packs 5 to 50 times, a zip bomb 1,000 times. Checked from the sizes the
// package declares, before anything is unpacked; a part is never read past its declared size.
constexpr zip_uint64_t kMaximumPartSize = 32ull * 1024 * 1024;
constexpr zip_uint64_t kMaximumTotalSize = 128ull * 1024 * 1024;
constexpr zip_uint64_t kRatioCheckedFrom = 1024ull * 1024;
constexpr zip_uint64_t kMaximumRatio = 200;

// Gives one decimal place: 33554432 bytes gives "32.0".
QString Megabytes(zip_uint64_t iBytes)
{
    return QString::number(static_cast<double>(iBytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

// With no archive, fOrder stays empty, so only the parts written later exist.
TRVXXlsxPackage::TRVXXlsxPackage() = default;

TRVXXlsxPackage::TRVXXlsxPackage(const QString& iFileName) : fFileName(iFileName)
{
    const QString shown = QDir::toNativeSeparators(iFileName);
    // The existence check comes first, so a missing file gets its own message instead of libzip's.
    if (!QFile::exists(iFileName))
        throw TRVXError(QStringLiteral("The workbook %1 does not exist.").arg(shown));
    int code = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency when it opens it;
    // QFile::encodeName gives the name in the file system's encoding.
    fZip = zip_open(QFile::encodeName(iFileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!fZip)
        throw TRVXError(QStringLiteral("The workbook %1 cannot be read: it is not an Excel workbook (%2).")
                            .arg(shown, CodeMessage(code)));
    ReadPartNames();
}

// fBytes is initialised before the body runs, and the zip source points into it (freep 0, so
// libzip never frees it). The copy must therefore live as long as fZip.
TRVXXlsxPackage::TRVXXlsxPackage(const QByteArray& iBytes, const QString& iName) : fFileName(iName), fBytes(iBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(fBytes.constData(), static_cast<zip_uint64_t>(fBytes.size()), 0, &error);
    // zip_open_from_source takes over the source only when it succeeds, so on failure the source
    // is still this code's to free.
    fZip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!fZip) {
        // The message is read before zip_error_fini releases the error.
        const QString message = ZipMessage(&error);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        throw TRVXError(
            QStringLiteral("The workbook %1 cannot be read: it is not an Excel workbook (%2).").arg(iName, message));
    }
    zip_error_fini(&error);
    ReadPartNames();
}

void TRVXXlsxPackage::ReadPartNames()
{
    // An entry without a name is skipped. An entry whose stat fails is still listed, but its size
    // is not checked and does not add to the total.
    const zip_int64_t count = zip_get_num_entries(fZip, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(fZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name)
            continue;
        fOrder.append(QString::fromUtf8(name));
        zip_stat_t stat;
        if (zip_stat_index(fZip, static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            continue;
        try {
            // The running total passes from each call to the next, so the limit on all parts
            // applies across the whole loop.
            total = CheckPartSize(stat, total);
        } catch (...) {
            // the destructor of an object whose constructor throws never runs
            zip_discard(fZip);
            fZip = nullptr;
            throw;
        }
    }
}

zip_uint64_t TRVXXlsxPackage::CheckPartSize(const struct zip_stat& iStat, zip_uint64_t iTotalBefore) const
{
    // Without both declared sizes nothing can be checked, and the total stays as it was.
    const bool hasSizes = (iStat.valid & ZIP_STAT_SIZE) && (iStat.valid & ZIP_STAT_COMP_SIZE);
    if (!hasSizes)
        return iTotalBefore;
    const QString shown = QDir::toNativeSeparators(fFileName);
    const QString part = QString::fromUtf8(iStat.name ? iStat.name : "");
    if (iStat.size > kMaximumPartSize)
        throw TRVXError(QStringLiteral("The workbook %1 cannot be read: its part %2 unpacks to %3 MB, more than "
                                       "the %4 MB a part may take.")
                            .arg(shown, part, Megabytes(iStat.size), Megabytes(kMaximumPartSize)));
    // The max with 1 keeps a packed size of 0 from dividing by zero. A part of 2 MB packed into 8
    // KB has a ratio of 256, which is more than 200, so it is refused. A part of 512 KB at a ratio
    // of 1000 passes, since it is below the 1 MB the ratio is checked from.
    const zip_uint64_t ratio = iStat.size / std::max<zip_uint64_t>(iStat.comp_size, 1);
    if (iStat.size >= kRatioCheckedFrom && ratio > kMaximumRatio)
        throw TRVXError(QStringLiteral("The workbook %1 cannot be read: its part %2 unpacks %3 times larger than "
                                       "it is packed, more than the %4 times a workbook's part may.")
                            .arg(shown, part)
                            .arg(ratio)
                            .arg(kMaximumRatio));
    // Four parts of exactly 32 MB reach 128 MB and pass; one more byte in any part fails.
    const zip_uint64_t total = iTotalBefore + iStat.size;
    if (total > kMaximumTotalSize)
        throw TRVXError(QStringLiteral("The workbook %1 cannot be read: its parts unpack to more than the %2 MB a "
                                       "workbook may take in all (%3 passes it).")
                            .arg(shown, Megabytes(kMaximumTotalSize), part));
    return total;
}

TRVXXlsxPackage::~TRVXXlsxPackage()
{
    if (fZip)
        zip_discard(fZip);
}

// The opened parts come in the archive's order, then the added ones in the order they were first
// written; removed names are left out of both.
QStringList TRVXXlsxPackage::PartNames() const
{
    QStringList names;
    for (const QString& name : fOrder)
        if (!fRemoved.contains(name))
            names.append(name);
    for (const QString& name : fAdded)
        if (!fRemoved.contains(name))
            names.append(name);
    return names;
}

bool TRVXXlsxPackage::Has(const QString& iPart) const
{
    return !fRemoved.contains(iPart) && (fWritten.contains(iPart) || fOrder.contains(iPart));
}

QByteArray TRVXXlsxPackage::Read(const QString& iPart) const
{
    if (!Has(iPart))
        throw TRVXError(
            QStringLiteral("The workbook %1 has no part %2.").arg(QDir::toNativeSeparators(fFileName), iPart));
    // Bytes written in this session take precedence over the archive's copy.
    if (fWritten.contains(iPart))
        return fWritten.value(iPart);
    const QByteArray name = iPart.toUtf8();
    // The name is looked up with ZIP_FL_ENC_GUESS, the same flag ReadPartNames used to read the
    // names.
    const zip_int64_t index = zip_name_locate(fZip, name.constData(), ZIP_FL_ENC_GUESS);
    zip_stat_t stat;
    zip_file_t* file = index < 0 ? nullptr : zip_fopen_index(fZip, static_cast<zip_uint64_t>(index), 0);
    if (!file || zip_stat_index(fZip, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        if (file)
            zip_fclose(file);
        throw TRVXError(QStringLiteral("The workbook %1 cannot be read: %2 (%3).")
                            .arg(QDir::toNativeSeparators(fFileName), iPart, ZipMessage(zip_get_error(fZip))));
    }
    QByteArray bytes;
    // The buffer is sized from the declared size and exactly that many bytes are asked for, so a
    // short read counts as damage.
    bytes.resize(static_cast<qsizetype>(stat.size));
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(stat.size))
        throw TRVXError(QStringLiteral("The workbook %1 cannot be read: %2 is damaged.")
                            .arg(QDir::toNativeSeparators(fFileName), iPart));
    return bytes;
}

void TRVXXlsxPackage::Write(const QString& iPart, const QByteArray& iBytes)
{
    // Writing undoes an earlier Remove. A name already in the archive keeps its place in fOrder,
    // and a new name is appended to fAdded only once.
    fRemoved.remove(iPart);
    if (!fOrder.contains(iPart) && !fAdded.contains(iPart))
        fAdded.append(iPart);
    fWritten.insert(iPart, iBytes);
}

void TRVXXlsxPackage::Remove(const QString& iPart)
{
    // An added name stays in fAdded; PartNames and Has filter it out through fRemoved until a
    // later Write brings it back.
    fRemoved.insert(iPart);
    fWritten.remove(iPart);
}

void TRVXXlsxPackage::SaveAs(const QString& iFileName) const
{
    const QString shown = QDir::toNativeSeparators(iFileName);
    int code = 0;
    // ZIP_TRUNCATE keeps an existing file's entries from being merged into the new archive.
    zip_t* out = zip_open(QFile::encodeName(iFileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!out)
        throw TRVXError(QStringLiteral("The workbook %1 cannot be written: %2").arg(shown, CodeMessage(code)));
    // Discarding out writes nothing, so the target file is left as it was before this call.
    const auto fail = [&](const QString& iWhat) {
        const QString message = QStringLiteral("The workbook %1 cannot be written: %2 (%3)")
                                    .arg(shown, iWhat, ZipMessage(zip_get_error(out)));
        zip_discard(out);
        throw TRVXError(message);
    };
    for (const QString& part : PartNames()) {
        const QByteArray name = part.toUtf8();
        zip_source_t* source = nullptr;
        if (fWritten.contains(part)) {
            const QByteArray& bytes = fWritten[part]; // stays alive until the archive is closed below
            source = zip_source_buffer(out, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        } else {
            const zip_int64_t index = zip_name_locate(fZip, name.constData(), ZIP_FL_ENC_GUESS);
            // zip_source_zip takes the entry from the opened archive; libzip reads it only when
            // zip_close writes the new archive.
            source = index < 0 ? nullptr : zip_source_zip(out, fZip, static_cast<zip_uint64_t>(index), 0, 0, -1);
        }
        if (!source)
            fail(part);
        const zip_int64_t added = zip_file_add(out, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            // When zip_file_add fails, the source still belongs to this code and must be freed
            // here.
            zip_source_free(source);
            fail(part);
        }
        // Only parts written in this session are set to deflate; the compression of parts taken
        // from the archive is left as the source gives it.
        if (fWritten.contains(part))
            zip_set_file_compression(out, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 0);
    }
    // zip_close is where every part is actually read and written, so most failures surface here.
    if (zip_close(out) != 0)
        fail(QStringLiteral("the file could not be put in place"));
}
