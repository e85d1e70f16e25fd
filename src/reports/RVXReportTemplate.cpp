/*
 * Converts report templates to and from XML and walks their element trees. Reading goes through
 * TTemplateReader, which descends from Report to bands to elements recursively, fills defaults for
 * absent attributes and throws TRVXError with the line number on the first bad value, while
 * counting nesting depth and picture bytes across the whole document. Writing mirrors it with
 * WriteElement and WriteBand, leaving out attributes equal to what the reader would fill in, so
 * FromXml restores the written values. The name tables tie each enum value to its spelling in the
 * file and serve both directions.
 */
#include "reports/RVXReportTemplate.h"

#include "objects/RVXError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>

namespace {

// Written into every template; the reader refuses a higher number but accepts lower ones, and a
// missing version reads as this one.
constexpr int kFormatVersion = 1;
// Limits of what a template may hold, far beyond any real report: regions and sub-reports nested this deep
// (a hostile template nested thousands deep would exhaust the stack), and pictures in number and in bytes.
constexpr int kMaximumNesting = 32;
// Budgets for the whole template, summed by one reader over every Image element; 32 MB is
// 33,554,432 bytes of decoded picture data.
constexpr int kMaximumImages = 100;
constexpr qint64 kMaximumImageBytes = qint64(32) * 1024 * 1024;

struct TKindName
{
    TRVXElementKind Kind;
    const char* Name;
};

// Each element kind's tag name: ReadElement matches tags against this list and ElementKindName
// looks up names from kinds, so a kind left out here can be neither read nor given a tag.
constexpr std::array kKindNames{
    TKindName{TRVXElementKind::Label, "Label"},         TKindName{TRVXElementKind::DBText, "DBText"},
    TKindName{TRVXElementKind::Memo, "Memo"},           TKindName{TRVXElementKind::DBMemo, "DBMemo"},
    TKindName{TRVXElementKind::DBCalc, "DBCalc"},       TKindName{TRVXElementKind::SystemText, "SystemText"},
    TKindName{TRVXElementKind::Line, "Line"},           TKindName{TRVXElementKind::Shape, "Shape"},
    TKindName{TRVXElementKind::Image, "Image"},         TKindName{TRVXElementKind::Region, "Region"},
    TKindName{TRVXElementKind::SubReport, "SubReport"},
};

struct TBandName
{
    TRVXBandKind Kind;
    const char* Name;
};

// Band tag names; BandName returns an empty string for a kind missing from this list.
constexpr std::array kBandNames{
    TBandName{TRVXBandKind::Header, "Header"}, TBandName{TRVXBandKind::Detail, "Detail"},
    TBandName{TRVXBandKind::Footer, "Footer"}, TBandName{TRVXBandKind::Heading, "Heading"},
    TBandName{TRVXBandKind::Total, "Total"},
};

struct TFitName
{
    TRVXTextFit Fit;
    const char* Name;
};

// Auto has the empty name, so a missing or empty fit attribute reads as Auto, and the writer's
// text() helper leaves Auto out.
constexpr std::array kFitNames{
    TFitName{TRVXTextFit::Auto, ""},
    TFitName{TRVXTextFit::Wrap, "wrap"},
    TFitName{TRVXTextFit::Shrink, "shrink"},
    TFitName{TRVXTextFit::Cut, "cut"},
};

QString BandName(TRVXBandKind iKind)
{
    for (const TBandName& band : kBandNames)
        if (band.Kind == iKind)
            return QLatin1String(band.Name);
    return {};
}

bool IsTextKind(TRVXElementKind iKind)
{
    // Only these two kinds keep their element text; the text of other leaf kinds is read and
    // dropped, apart from Image, whose text holds the picture.
    return iKind == TRVXElementKind::Label || iKind == TRVXElementKind::Memo;
}

QString Number(double iValue)
{
    // Ten significant digits in the shortest form, so 6.35 is written as "6.35" and 210 as "210",
    // without trailing zeros.
    return QString::number(iValue, 'g', 10);
}

// --- reading ---

class TTemplateReader
{
public:
    explicit TTemplateReader(const QByteArray& iXml) : fXml(iXml) {}

    // Reads the root attributes, then any number of Header, Detail and Footer children; each fills
    // the matching band made by the constructor, so an absent band stays empty and a repeated one
    // keeps only its last copy.
    TRVXReportTemplate Read()
    {
        TRVXReportTemplate result;
        if (!fXml.readNextStartElement())
            Fail(QStringLiteral("the text holds no report"));
        if (fXml.name() != u"Report")
            Fail(QStringLiteral("it starts with <%1> instead of <Report>").arg(fXml.name()));
        // A missing version counts as the current format.
        const int version = Int(QStringLiteral("version"), kFormatVersion);
        if (version > kFormatVersion)
            Fail(QStringLiteral("it was written by a newer version of the program (format %1)").arg(version));
        result.Title = Text(QStringLiteral("title"));
        result.PageWidth = Double(QStringLiteral("pageWidth"), result.PageWidth);
        result.PageHeight = Double(QStringLiteral("pageHeight"), result.PageHeight);
        result.MarginLeft = Double(QStringLiteral("marginLeft"), result.MarginLeft);
        result.MarginTop = Double(QStringLiteral("marginTop"), result.MarginTop);
        result.MarginRight = Double(QStringLiteral("marginRight"), result.MarginRight);
        result.MarginBottom = Double(QStringLiteral("marginBottom"), result.MarginBottom);
        // 0 matches the field's meaning of no page limit.
        result.PageLimit = Int(QStringLiteral("pageLimit"), 0);
        result.MainPipeline = Text(QStringLiteral("mainPipeline"), result.MainPipeline);
        // The report font comes from the Report element's own attributes and becomes the base that
        // every element's font starts from.
        result.DefaultFont = ReadFont(result.DefaultFont);
        // Only the page size is checked; margins may hold any number.
        if (result.PageWidth <= 0 || result.PageHeight <= 0)
            Fail(QStringLiteral("the page size must be greater than 0"));

        while (fXml.readNextStartElement()) {
            const TRVXBandKind kind = BandKind({TRVXBandKind::Header, TRVXBandKind::Detail, TRVXBandKind::Footer});
            ReadBand(result.Band(kind), result.DefaultFont);
        }
        // readNextStartElement returns false both at the closing tag and on a parse error, so the
        // error must be checked here or a truncated file would load as a partial template.
        CheckReader();
        return result;
    }

private:
    // Every failure ends here, so reading stops at the first problem; the line is the reader's
    // current one, at or near the tag that failed.
    [[noreturn]] void Fail(const QString& iWhat) const
    {
        throw TRVXError(
            QStringLiteral("The report template cannot be read: %1 (line %2).").arg(iWhat).arg(fXml.lineNumber()));
    }

    void CheckReader()
    {
        if (fXml.hasError())
            Fail(fXml.errorString());
    }

    // An attribute that is present but empty gives the empty string, not the default.
    QString Text(const QString& iName, const QString& iDefault = {}) const
    {
        const QXmlStreamAttributes attributes = fXml.attributes();
        return attributes.hasAttribute(iName) ? attributes.value(iName).toString() : iDefault;
    }

    // A present attribute must parse as a whole, so "12mm" fails instead of reading as 12.
    double Double(const QString& iName, double iDefault) const
    {
        const QXmlStreamAttributes attributes = fXml.attributes();
        if (!attributes.hasAttribute(iName))
            return iDefault;
        bool ok = false;
        const double value = attributes.value(iName).toDouble(&ok);
        if (!ok)
            Fail(QStringLiteral("%1=\"%2\" is not a number").arg(iName, attributes.value(iName)));
        return value;
    }

    int Int(const QString& iName, int iDefault) const
    {
        const QXmlStreamAttributes attributes = fXml.attributes();
        if (!attributes.hasAttribute(iName))
            return iDefault;
        bool ok = false;
        const int value = attributes.value(iName).toInt(&ok);
        if (!ok)
            Fail(QStringLiteral("%1=\"%2\" is not a whole number").arg(iName, attributes.value(iName)));
        return value;
    }

    // Only the exact spellings true, false, 1 and 0 are accepted; "True" or "yes" fails.
    bool Bool(const QString& iName, bool iDefault) const
    {
        const QXmlStreamAttributes attributes = fXml.attributes();
        if (!attributes.hasAttribute(iName))
            return iDefault;
        const QStringView value = attributes.value(iName);
        if (value == u"true" || value == u"1")
            return true;
        if (value == u"false" || value == u"0")
            return false;
        Fail(QStringLiteral("%1=\"%2\" is neither true nor false").arg(iName, value));
    }

    // Starts from the inherited font and overrides only the attributes present, mirroring
    // WriteFont, which writes only the differences from the same font.
    TRVXReportFont ReadFont(const TRVXReportFont& iDefault) const
    {
        TRVXReportFont font = iDefault;
        // An empty family names no font: the element keeps the one it inherits (the report's, or the built-in).
        if (const QString family = Text(QStringLiteral("font")); !family.isEmpty())
            font.Family = family;
        font.Size = Double(QStringLiteral("size"), font.Size);
        font.Bold = Bool(QStringLiteral("bold"), font.Bold);
        font.Italic = Bool(QStringLiteral("italic"), font.Italic);
        if (font.Size <= 0)
            Fail(QStringLiteral("a font size must be greater than 0"));
        return font;
    }

    // A missing attribute gives the empty string, which matches Auto; matching is case-sensitive,
    // so "Wrap" fails.
    TRVXTextFit ReadFit() const
    {
        const QString fit = Text(QStringLiteral("fit"));
        for (const TFitName& name : kFitNames)
            if (fit == QLatin1String(name.Name))
                return name.Fit;
        Fail(QStringLiteral("fit=\"%1\" is not wrap, shrink or cut").arg(fit));
    }

    // Returns the allowed kind whose tag matches the current element; otherwise it lists the
    // allowed tags, such as "<Header>, <Detail>, <Footer>", in the message.
    TRVXBandKind BandKind(std::initializer_list<TRVXBandKind> iAllowed) const
    {
        for (TRVXBandKind kind : iAllowed)
            if (fXml.name() == BandName(kind))
                return kind;
        QStringList names;
        for (TRVXBandKind kind : iAllowed)
            names.append(QLatin1Char('<') + BandName(kind) + QLatin1Char('>'));
        Fail(QStringLiteral("<%1> found where %2 was expected").arg(fXml.name(), names.join(QStringLiteral(", "))));
    }

    // The band already exists in the template or sub-report, so its elements are cleared before
    // reading; a missing height reads as 0.
    void ReadBand(TRVXReportBand& oBand, const TRVXReportFont& iFont)
    {
        oBand.Height = Double(QStringLiteral("height"), 0);
        oBand.Elements.clear();
        while (fXml.readNextStartElement())
            oBand.Elements.push_back(ReadElement(iFont));
        CheckReader();
    }

    // iFont is always the report font, never a parent element's font, so elements inside regions
    // and sub-reports inherit from the report font; the writer compares with that same font.
    TRVXReportElement ReadElement(const TRVXReportFont& iFont)
    {
        TRVXReportElement element;
        bool known = false;
        for (const TKindName& kind : kKindNames)
            if (fXml.name() == QLatin1String(kind.Name)) {
                element.Kind = kind.Kind;
                known = true;
            }
        if (!known)
            Fail(QStringLiteral("<%1> is not a kind of report element").arg(fXml.name()));
        element.Name = Text(QStringLiteral("name"));
        element.Left = Double(QStringLiteral("left"), 0);
        element.Top = Double(QStringLiteral("top"), 0);
        // Width and height fall back to the struct's 20 by 5 mm when absent, while left and top
        // fall back to 0.
        element.Width = Double(QStringLiteral("width"), element.Width);
        element.Height = Double(QStringLiteral("height"), element.Height);
        element.Visible = Bool(QStringLiteral("visible"), true);
        element.Font = ReadFont(iFont);
        // A missing align reads as left, which is why the writer never writes left.
        const QString align = Text(QStringLiteral("align"), QStringLiteral("left"));
        if (align == u"left")
            element.Align = TRVXTextAlign::Left;
        else if (align == u"center")
            element.Align = TRVXTextAlign::Center;
        else if (align == u"right")
            element.Align = TRVXTextAlign::Right;
        else
            Fail(QStringLiteral("align=\"%1\" is not left, center or right").arg(align));
        element.Pipeline = Text(QStringLiteral("pipeline"));
        element.Field = Text(QStringLiteral("field"));
        element.DisplayFormat = Text(QStringLiteral("format"));
        element.BlankWhenZero = Bool(QStringLiteral("blankWhenZero"), false);
        element.Stretch = Bool(QStringLiteral("stretch"), false);
        element.Fit = ReadFit();
        element.PenWidth = Double(QStringLiteral("penWidth"), element.PenWidth);
        element.Below = Text(QStringLiteral("below"));
        element.PrintWhenEmpty = Bool(QStringLiteral("printWhenEmpty"), false);
        // A size of zero is allowed; only negative sizes fail.
        if (element.Width < 0 || element.Height < 0)
            Fail(QStringLiteral("the element %1 has a negative size").arg(element.Name));

        const bool nests = element.Kind == TRVXElementKind::SubReport || element.Kind == TRVXElementKind::Region;
        // fDepth counts the regions and sub-reports open on the current path and grows only for
        // those kinds, so the 33rd nested level fails; a failure throws past the decrement below
        // and ends the whole read.
        if (nests && ++fDepth > kMaximumNesting)
            Fail(QStringLiteral("<%1 name=\"%2\"> nests regions and sub-reports more than %3 deep")
                     .arg(ElementKindName(element.Kind), element.Name)
                     .arg(kMaximumNesting));
        if (element.Kind == TRVXElementKind::SubReport) {
            // The three bands exist before reading, and BandKind admits only these tags, so the
            // pointer Band returns below is never null.
            element.Bands = {TRVXReportBand{TRVXBandKind::Heading, 0, {}}, TRVXReportBand{TRVXBandKind::Detail, 0, {}},
                             TRVXReportBand{TRVXBandKind::Total, 0, {}}};
            while (fXml.readNextStartElement()) {
                const TRVXBandKind kind = BandKind({TRVXBandKind::Heading, TRVXBandKind::Detail, TRVXBandKind::Total});
                ReadBand(*element.Band(kind), iFont);
            }
        } else if (element.Kind == TRVXElementKind::Region) {
            while (fXml.readNextStartElement())
                element.Children.push_back(ReadElement(iFont));
        } else {
            // ErrorOnUnexpectedElement makes a child tag inside a leaf element a read error, which
            // CheckReader then reports.
            const QString content = fXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (IsTextKind(element.Kind))
                element.Text = content;
            else if (element.Kind == TRVXElementKind::Image)
                ReadImage(element, content);
        }
        if (nests)
            --fDepth;
        CheckReader();
        return element;
    }

    // A picture of the template, within the template's budget of pictures and their bytes.
    void ReadImage(TRVXReportElement& ioElement, const QString& iContent)
    {
        // The counters belong to the reader, so the limits hold for the whole template, not per
        // band or region; the 101st Image fails.
        if (++fImages > kMaximumImages)
            Fail(QStringLiteral("<Image name=\"%1\"> is one picture more than the %2 a template may hold")
                     .arg(ioElement.Name)
                     .arg(kMaximumImages));
        // Leading and trailing whitespace is trimmed before the base64 text is decoded.
        ioElement.ImageData = QByteArray::fromBase64(iContent.trimmed().toLatin1());
        // Bytes are counted after decoding, so the limit applies to the picture data, not to the
        // longer base64 text.
        fImageBytes += ioElement.ImageData.size();
        if (fImageBytes > kMaximumImageBytes)
            Fail(QStringLiteral("<Image name=\"%1\"> takes the template's pictures above %2 MB")
                     .arg(ioElement.Name)
                     .arg(kMaximumImageBytes / (1024 * 1024)));
    }

    QXmlStreamReader fXml;
    // Nesting depth on the current path, then the number and decoded bytes of the pictures read so
    // far.
    int fDepth = 0;
    int fImages = 0;
    qint64 fImageBytes = 0;
};

// --- writing ---

void WriteFont(QXmlStreamWriter& ioXml, const TRVXReportFont& iFont, const TRVXReportFont& iDefault)
{
    // Only attributes that differ from the inherited font are written; ReadFont fills the rest
    // back from the same font.
    if (iFont.Family != iDefault.Family)
        ioXml.writeAttribute(QStringLiteral("font"), iFont.Family);
    if (iFont.Size != iDefault.Size)
        ioXml.writeAttribute(QStringLiteral("size"), Number(iFont.Size));
    if (iFont.Bold != iDefault.Bold)
        ioXml.writeAttribute(QStringLiteral("bold"), iFont.Bold ? QStringLiteral("true") : QStringLiteral("false"));
    if (iFont.Italic != iDefault.Italic)
        ioXml.writeAttribute(QStringLiteral("italic"), iFont.Italic ? QStringLiteral("true") : QStringLiteral("false"));
}

// Declared ahead because WriteElement and WriteBand call each other for sub-reports.
void WriteBand(QXmlStreamWriter& ioXml, const TRVXReportBand& iBand, const TRVXReportFont& iFont);

void WriteElement(QXmlStreamWriter& ioXml, const TRVXReportElement& iElement, const TRVXReportFont& iFont)
{
    // A default element supplies the pen width to compare with; the other defaults are written out
    // in the calls below.
    const TRVXReportElement defaults;
    ioXml.writeStartElement(ElementKindName(iElement.Kind));
    // Empty strings are left out, and the reader reads a missing attribute back as empty.
    const auto text = [&](const char* iName, const QString& iValue) {
        if (!iValue.isEmpty())
            ioXml.writeAttribute(QLatin1String(iName), iValue);
    };
    const auto flag = [&](const char* iName, bool iValue, bool iDefault) {
        if (iValue != iDefault)
            ioXml.writeAttribute(QLatin1String(iName), iValue ? QStringLiteral("true") : QStringLiteral("false"));
    };
    text("name", iElement.Name);
    // Position and size are always written, even at their default values.
    ioXml.writeAttribute(QStringLiteral("left"), Number(iElement.Left));
    ioXml.writeAttribute(QStringLiteral("top"), Number(iElement.Top));
    ioXml.writeAttribute(QStringLiteral("width"), Number(iElement.Width));
    ioXml.writeAttribute(QStringLiteral("height"), Number(iElement.Height));
    flag("visible", iElement.Visible, true);
    // Compared with the report font, not with a parent element's font, matching what ReadElement
    // inherits from.
    WriteFont(ioXml, iElement.Font, iFont);
    if (iElement.Align == TRVXTextAlign::Center)
        ioXml.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
    else if (iElement.Align == TRVXTextAlign::Right)
        ioXml.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
    text("pipeline", iElement.Pipeline);
    text("field", iElement.Field);
    text("format", iElement.DisplayFormat);
    flag("blankWhenZero", iElement.BlankWhenZero, false);
    flag("stretch", iElement.Stretch, false);
    // Auto's empty name makes text() skip it.
    text("fit", TextFitName(iElement.Fit));
    if (iElement.PenWidth != defaults.PenWidth)
        ioXml.writeAttribute(QStringLiteral("penWidth"), Number(iElement.PenWidth));
    text("below", iElement.Below);
    flag("printWhenEmpty", iElement.PrintWhenEmpty, false);

    if (iElement.Kind == TRVXElementKind::SubReport) {
        for (const TRVXReportBand& band : iElement.Bands)
            WriteBand(ioXml, band, iFont);
    } else if (iElement.Kind == TRVXElementKind::Region) {
        for (const TRVXReportElement& child : iElement.Children)
            WriteElement(ioXml, child, iFont);
    } else if (IsTextKind(iElement.Kind) && !iElement.Text.isEmpty()) {
        ioXml.writeCharacters(iElement.Text);
    } else if (iElement.Kind == TRVXElementKind::Image && !iElement.ImageData.isEmpty()) {
        ioXml.writeCharacters(QString::fromLatin1(iElement.ImageData.toBase64()));
    }
    ioXml.writeEndElement();
}

void WriteBand(QXmlStreamWriter& ioXml, const TRVXReportBand& iBand, const TRVXReportFont& iFont)
{
    ioXml.writeStartElement(BandName(iBand.Kind));
    ioXml.writeAttribute(QStringLiteral("height"), Number(iBand.Height));
    for (const TRVXReportElement& element : iBand.Elements)
        WriteElement(ioXml, element, iFont);
    ioXml.writeEndElement();
}

// Depth first, each element before its contents: its children, then each of a sub-report's bands
// in order. The template parameters let the same walk serve const and non-const vectors, and leaf
// elements end the recursion because their Children and Bands are empty.
template <typename TElements, typename TVisit> void VisitElements(TElements& ioElements, const TVisit& iVisit)
{
    for (auto& element : ioElements) {
        iVisit(element);
        VisitElements(element.Children, iVisit);
        for (auto& band : element.Bands)
            VisitElements(band.Elements, iVisit);
    }
}

} // namespace

bool TRVXReportElement::IsData() const
{
    return Kind == TRVXElementKind::DBText || Kind == TRVXElementKind::DBMemo || Kind == TRVXElementKind::DBCalc;
}

// Null for a kind the element lacks: every kind for elements other than sub-reports, and Header or
// Footer for sub-reports built by the reader.
TRVXReportBand* TRVXReportElement::Band(TRVXBandKind iKind)
{
    for (TRVXReportBand& band : Bands)
        if (band.Kind == iKind)
            return &band;
    return nullptr;
}

const TRVXReportBand* TRVXReportElement::Band(TRVXBandKind iKind) const
{
    return const_cast<TRVXReportElement*>(this)->Band(iKind);
}

// Every template starts with the three page bands, which the reader and Band rely on, since Band
// throws for a kind that is missing.
TRVXReportTemplate::TRVXReportTemplate()
{
    Bands = {TRVXReportBand{TRVXBandKind::Header, 0, {}}, TRVXReportBand{TRVXBandKind::Detail, 0, {}},
             TRVXReportBand{TRVXBandKind::Footer, 0, {}}};
}

// Throws rather than returning null because the three page bands are expected to be present.
TRVXReportBand& TRVXReportTemplate::Band(TRVXBandKind iKind)
{
    for (TRVXReportBand& band : Bands)
        if (band.Kind == iKind)
            return band;
    throw TRVXError(QStringLiteral("A report has no %1 band.").arg(BandName(iKind)));
}

const TRVXReportBand& TRVXReportTemplate::Band(TRVXBandKind iKind) const
{
    return const_cast<TRVXReportTemplate*>(this)->Band(iKind);
}

// Returns the first match in visiting order: header, detail, then footer, each depth first. The
// walk still covers the whole tree after a hit, and an empty name matches nothing, not even an
// unnamed element.
TRVXReportElement* TRVXReportTemplate::FindElement(const QString& iName)
{
    TRVXReportElement* found = nullptr;
    if (iName.isEmpty())
        return nullptr;
    ForEachElement([&](TRVXReportElement& ioElement) {
        if (!found && ioElement.Name.compare(iName, Qt::CaseInsensitive) == 0)
            found = &ioElement;
    });
    return found;
}

const TRVXReportElement* TRVXReportTemplate::FindElement(const QString& iName) const
{
    return const_cast<TRVXReportTemplate*>(this)->FindElement(iName);
}

void TRVXReportTemplate::ForEachElement(const std::function<void(TRVXReportElement&)>& iVisit)
{
    for (TRVXReportBand& band : Bands)
        VisitElements(band.Elements, iVisit);
}

void TRVXReportTemplate::ForEachElement(const std::function<void(const TRVXReportElement&)>& iVisit) const
{
    for (const TRVXReportBand& band : Bands)
        VisitElements(band.Elements, iVisit);
}

TRVXReportTemplate TRVXReportTemplate::FromXml(const QByteArray& iXml)
{
    return TTemplateReader(iXml).Read();
}

// Version, page size, margins and mainPipeline are always written; title and pageLimit only when
// set, matching the defaults the reader fills in.
QByteArray TRVXReportTemplate::ToXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Report"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
    if (!Title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), Title);
    xml.writeAttribute(QStringLiteral("pageWidth"), Number(PageWidth));
    xml.writeAttribute(QStringLiteral("pageHeight"), Number(PageHeight));
    xml.writeAttribute(QStringLiteral("marginLeft"), Number(MarginLeft));
    xml.writeAttribute(QStringLiteral("marginTop"), Number(MarginTop));
    xml.writeAttribute(QStringLiteral("marginRight"), Number(MarginRight));
    xml.writeAttribute(QStringLiteral("marginBottom"), Number(MarginBottom));
    if (PageLimit > 0)
        xml.writeAttribute(QStringLiteral("pageLimit"), QString::number(PageLimit));
    // Written even when empty; the reader then reads an empty pipeline instead of its default.
    xml.writeAttribute(QStringLiteral("mainPipeline"), MainPipeline);
    // The report's font is written in full: it is what every element's font is compared with.
    WriteFont(xml, DefaultFont, TRVXReportFont{QString(), 0, false, false});
    // Bands are written in the order of the vector; the reader accepts them in any order.
    for (const TRVXReportBand& band : Bands)
        WriteBand(xml, band, DefaultFont);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QString TextFitName(TRVXTextFit iFit)
{
    for (const TFitName& name : kFitNames)
        if (name.Fit == iFit)
            return QLatin1String(name.Name);
    return {};
}

QString ElementKindName(TRVXElementKind iKind)
{
    for (const TKindName& kind : kKindNames)
        if (kind.Kind == iKind)
            return QLatin1String(kind.Name);
    return {};
}
