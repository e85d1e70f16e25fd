/*
 * Makes a PDF of the laid-out pages in two passes: Qt's PDF writer paints the pages into memory,
 * then qpdf reads those bytes back, fills the document information, marks the embedded fonts as
 * subsets and writes the whole file out again. WriteReportPdf builds the bytes before touching the
 * target file and saves them through QSaveFile, so the file is only replaced when every byte was
 * written and the commit succeeds. Failures from Qt and from qpdf both reach the caller as
 * TRVXError.
 */
#include "reports/RVXReportPdf.h"

#include "objects/RVXError.h"
#include "reports/RVXReportPainter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace {

// Qt's PDF writer paints the pages and embeds the fonts; it knows a title and a creator only.
QByteArray PaintedPdf(const TRVXReportPages& iPages, const TRVXPdfInfo& iInfo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(iInfo.Title);
        writer.setCreator(iInfo.Creator);
        writer.setPageLayout(ReportPageLayout(iPages));
        QPainter painter;
        // A painter that cannot begin on the writer means no document at all, so this throws
        // rather than return empty bytes.
        if (!painter.begin(&writer))
            throw TRVXError(QStringLiteral("The PDF document could not be started."));
        PaintReportPages(painter, writer, iPages);
        painter.end();
    }
    return bytes;
}

// Qt embeds only the glyphs a document uses, but names the fonts as if whole. A subset's name carries a
// tag of six capital letters and "+", so readers know the font is not complete.
void MarkFontSubsets(QPDF& ioPdf)
{
    const auto tagged = [](const std::string& iName) {
        // A name that already has six characters followed by "+" is left as it is, so a name is
        // never tagged twice.
        const std::string bare = iName.substr(1); // without the name's leading "/"
        if (bare.size() > 7 && bare[6] == '+')
            return iName;
        std::string tag;
        // The tag comes from a hash of the bare name, so a font dictionary and its descriptor with
        // the same name get the same tag; each letter is one base-26 digit of the hash, lowest
        // first, and a remainder of 0 gives "A".
        uint hash = qHash(QByteArray::fromStdString(bare));
        for (int i = 0; i < 6; ++i, hash /= 26)
            tag += static_cast<char>('A' + hash % 26);
        return "/" + tag + "+" + bare;
    };
    for (QPDFObjectHandle object : ioPdf.getAllObjects()) {
        if (!object.isDictionary())
            continue;
        QPDFObjectHandle type = object.getKey("/Type");
        // Type3 fonts are left out; other font dictionaries carry their name in /BaseFont and font
        // descriptors in /FontName.
        const bool font = type.isNameAndEquals("/Font") && !object.getKey("/Subtype").isNameAndEquals("/Type3");
        const char* key = font ? "/BaseFont" : type.isNameAndEquals("/FontDescriptor") ? "/FontName" : nullptr;
        if (!key)
            continue;
        QPDFObjectHandle name = object.getKey(key);
        if (name.isName())
            object.replaceKey(key, QPDFObjectHandle::newName(tagged(name.getName())));
    }
}

// Author and subject go into the document information with qpdf, which writes the file out anew.
QByteArray WithDocumentInfo(const QByteArray& iPdf, const TRVXPdfInfo& iInfo)
{
    try {
        QPDF pdf;
        // Warnings are silenced, while errors still arrive as std::exception and are turned into a
        // TRVXError below.
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("report.pdf", iPdf.constData(), static_cast<size_t>(iPdf.size()));
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // When the trailer has no information dictionary, a new indirect one is made and linked in
        // so the keys below have somewhere to go.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        // Text goes in as UTF-8, so titles and names outside ASCII keep their characters.
        const auto text = [](const QString& iText) { return QPDFObjectHandle::newUnicodeString(iText.toStdString()); };
        info.replaceKey("/Title", text(iInfo.Title));
        info.replaceKey("/Subject", text(iInfo.Subject));
        info.replaceKey("/Author", text(iInfo.Author));
        info.replaceKey("/Creator", text(iInfo.Creator));
        MarkFontSubsets(pdf);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        // The output buffer belongs to qpdf's writer, so its bytes are copied into a QByteArray
        // before returning.
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
    } catch (const std::exception& error) {
        throw TRVXError(QStringLiteral("The PDF document information could not be written: %1").arg(ErrorText(error)));
    }
}

} // namespace

QByteArray ReportPdfBytes(const TRVXReportPages& iPages, const TRVXPdfInfo& iInfo)
{
    return WithDocumentInfo(PaintedPdf(iPages, iInfo), iInfo);
}

void WriteReportPdf(const TRVXReportPages& iPages, const QString& iFileName, const TRVXPdfInfo& iInfo)
{
    const QByteArray bytes = ReportPdfBytes(iPages, iInfo);
    // Native separators are only for the error messages; the file is opened with the name as
    // given.
    const QString shown = QDir::toNativeSeparators(iFileName);
    QSaveFile file(iFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TRVXError(QStringLiteral("The PDF file %1 cannot be written: %2").arg(shown, file.errorString()));
    // A short write or a failed commit both throw, and in either case the existing file is not
    // replaced.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw TRVXError(QStringLiteral("The PDF file %1 cannot be written: %2").arg(shown, file.errorString()));
}
