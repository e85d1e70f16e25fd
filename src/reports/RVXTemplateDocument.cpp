// The report template being edited and its editing rules.

#include "reports/RVXTemplateDocument.h"

#include "reports/RVXReportData.h"

#include <QUndoCommand>

#include <algorithm>
#include <cmath>

// Each kind gets its caption through the switch; a value outside the enum falls through to an
// empty string.
QString ElementKindCaption(TRVXElementKind iKind)
{
    switch (iKind) {
    case TRVXElementKind::Label:
        return QStringLiteral("Label");
    case TRVXElementKind::DBText:
        return QStringLiteral("Data field");
    case TRVXElementKind::Memo:
        return QStringLiteral("Memo");
    case TRVXElementKind::DBMemo:
        return QStringLiteral("Data memo");
    case TRVXElementKind::DBCalc:
        return QStringLiteral("Sum");
    case TRVXElementKind::SystemText:
        return QStringLiteral("Print date and time");
    case TRVXElementKind::Line:
        return QStringLiteral("Line");
    case TRVXElementKind::Shape:
        return QStringLiteral("Box");
    case TRVXElementKind::Image:
        return QStringLiteral("Picture");
    case TRVXElementKind::Region:
        return QStringLiteral("Region");
    case TRVXElementKind::SubReport:
        return QStringLiteral("Sub-report");
    }
    return {};
}

// True for exactly the three kinds that print a pipeline's column; AddElement uses this to choose
// the "db" name prefix over "el".
bool ElementHasField(TRVXElementKind iKind)
{
    return iKind == TRVXElementKind::DBText || iKind == TRVXElementKind::DBMemo || iKind == TRVXElementKind::DBCalc;
}

// One step of the template as the whole template before and after, so that every edit undoes alike.
class TRVXTemplateChange : public QUndoCommand
{
public:
    // Holds whole-template XML snapshots, not a delta. QUndoStack::push calls redo at once, so the
    // document is rebuilt from fAfter (the state Edit already produced) and Replaced is emitted on
    // every push.
    TRVXTemplateChange(TRVXTemplateDocument* iDocument, QByteArray iBefore, QByteArray iAfter, const QString& iText,
                       int iMergeId, QString iMergeKey)
        : QUndoCommand(iText), fDocument(iDocument), fBefore(std::move(iBefore)), fAfter(std::move(iAfter)),
          fMergeId(iMergeId), fMergeKey(std::move(iMergeKey))
    {
    }
    void undo() override { fDocument->Restore(fBefore); }
    void redo() override { fDocument->Restore(fAfter); }
    // QUndoStack offers mergeWith only when both steps return the same id and it is not -1, so
    // steps made with Edit's default id never merge.
    int id() const override { return fMergeId; }
    // A merge keeps this step's fBefore and takes the newer fAfter, so one undo goes back over the
    // whole run; a different key (other elements, places or section) keeps the steps apart.
    bool mergeWith(const QUndoCommand* iOther) override
    {
        const auto* other = static_cast<const TRVXTemplateChange*>(iOther);
        if (other->fMergeKey != fMergeKey)
            return false;
        fAfter = other->fAfter;
        return true;
    }

private:
    // Not owned; the stack holding this command is a member of the same document.
    TRVXTemplateDocument* fDocument;
    QByteArray fBefore;
    QByteArray fAfter;
    int fMergeId;
    QString fMergeKey;
};

// fData is kept as a reference, so the data must outlive the document.
TRVXTemplateDocument::TRVXTemplateDocument(TRVXReportTemplate iTemplate, const TRVXReportData& iData, QObject* AParent)
    : QObject(AParent), fTemplate(std::move(iTemplate)), fData(iData)
{
}

// An empty name, an unknown name or an element that is not a container all fall back to the
// report's own bands; changing the part on show is not an undo step.
void TRVXTemplateDocument::ShowSection(const QString& iContainer)
{
    const TRVXReportElement* container = iContainer.isEmpty() ? nullptr : fTemplate.FindElement(iContainer);
    fSection = container && container->IsContainer() ? container->Name : QString();
}

// The container is found by name on each call; the pointer refers into fTemplate and is stale once
// Restore replaces the template.
TRVXReportElement* TRVXTemplateDocument::SectionContainer()
{
    return fSection.isEmpty() ? nullptr : fTemplate.FindElement(fSection);
}

std::vector<TRVXReportBand*> TRVXTemplateDocument::SectionBands()
{
    std::vector<TRVXReportBand*> bands;
    for (TRVXReportBand& band : SectionContainer() ? SectionContainer()->Bands : fTemplate.Bands)
        bands.push_back(&band);
    return bands;
}

// A region contributes its single children list, which becomes band 0; a sub-report or the report
// contributes one list per band, in band order.
std::vector<std::vector<TRVXReportElement>*> TRVXTemplateDocument::SectionLists()
{
    std::vector<std::vector<TRVXReportElement>*> lists;
    TRVXReportElement* container = SectionContainer();
    if (container && container->Kind == TRVXElementKind::Region) {
        lists.push_back(&container->Children);
        return lists;
    }
    for (TRVXReportBand* band : SectionBands())
        lists.push_back(&band->Elements);
    return lists;
}

// Out-of-range band or index gives null, so callers skip refs that a delete or undo has made
// stale.
TRVXReportElement* TRVXTemplateDocument::ElementAt(TRef iRef)
{
    const std::vector<std::vector<TRVXReportElement>*> lists = SectionLists();
    if (iRef.Band < 0 || iRef.Band >= static_cast<int>(lists.size()))
        return nullptr;
    std::vector<TRVXReportElement>& list = *lists.at(iRef.Band);
    return iRef.Index >= 0 && iRef.Index < static_cast<int>(list.size()) ? &list.at(iRef.Index) : nullptr;
}

// Searches band by band, then by index, and returns the first name that matches regardless of
// case, only within the part on show.
std::optional<TRVXTemplateDocument::TRef> TRVXTemplateDocument::RefOf(const QString& iName)
{
    const std::vector<std::vector<TRVXReportElement>*> lists = SectionLists();
    for (int band = 0; band < static_cast<int>(lists.size()); ++band)
        for (int i = 0; i < static_cast<int>(lists.at(band)->size()); ++i)
            if (lists.at(band)->at(i).Name.compare(iName, Qt::CaseInsensitive) == 0)
                return TRef{band, i};
    return std::nullopt;
}

// Rounds to the nearest grid multiple: with a 2.5 mm grid, 6.4 / 2.5 = 2.56 rounds to 3, giving
// 7.5.
double TRVXTemplateDocument::Snap(double iMillimetres) const
{
    return std::round(iMillimetres / fGridMm) * fGridMm;
}

// Section and positions make the key, so the same refs in another part never merge. For the
// report's bands, refs (1,0) and (1,2) give "/1/0;/1/2;", and their order in the list changes the
// key.
QString TRVXTemplateDocument::MergeKey(const QList<TRef>& iRefs) const
{
    QString key;
    for (const TRef& ref : iRefs)
        key += QStringLiteral("%1/%2/%3;").arg(fSection).arg(ref.Band).arg(ref.Index);
    return key;
}

// The edit runs directly on fTemplate, and the XML snapshots taken before and after decide whether
// a step exists; an edit that leaves the XML identical pushes nothing and leaves the clean state
// alone.
void TRVXTemplateDocument::Edit(const QString& iWhat, const std::function<void()>& iEdit, int iMergeId,
                                const QString& iMergeKey)
{
    const QByteArray before = fTemplate.ToXml();
    iEdit();
    const QByteArray after = fTemplate.ToXml();
    if (before == after)
        return;
    fUndo.push(new TRVXTemplateChange(this, before, after, iWhat, iMergeId, iMergeKey));
}

// The restored template may lack the container on show (for example after undoing its addition),
// so the section falls back to the report before the screen is told to redraw.
void TRVXTemplateDocument::Restore(const QByteArray& iXml)
{
    fTemplate = TRVXReportTemplate::FromXml(iXml);
    const TRVXReportElement* container = SectionContainer();
    if (!container || !container->IsContainer())
        fSection.clear();
    Q_EMIT Replaced();
}

// A valid iBand is used as given. Otherwise the report's bands with more than one list take band
// 1; a report with header, detail and footer and iBand -1 gets band 1. Any other case takes 0. An
// empty set of lists returns nothing.
std::optional<TRVXTemplateDocument::TRef> TRVXTemplateDocument::AddElement(TRVXElementKind iKind, int iBand)
{
    const std::vector<std::vector<TRVXReportElement>*> lists = SectionLists();
    const int band = iBand >= 0 && iBand < static_cast<int>(lists.size()) ? iBand
                     : fSection.isEmpty() && lists.size() > 1             ? 1
                                                                          : 0;
    if (lists.empty())
        return std::nullopt;
    TRVXReportElement element;
    element.Kind = iKind;
    element.Font = fTemplate.DefaultFont;
    element.Left = 10;
    element.Top = 0;
    const QString prefix = ElementHasField(iKind) ? QStringLiteral("db") : QStringLiteral("el");
    // Counts up from 1 to the first name that FindElement does not find, so deleted numbers are
    // reused.
    int n = 1;
    while (fTemplate.FindElement(QStringLiteral("%1%2%3").arg(prefix, ElementKindName(iKind)).arg(n)))
        ++n;
    element.Name = QStringLiteral("%1%2%3").arg(prefix, ElementKindName(iKind)).arg(n);
    switch (iKind) {
    case TRVXElementKind::Label:
        element.Text = QStringLiteral("New label");
        break;
    case TRVXElementKind::Memo:
        element.Text = QStringLiteral("New memo");
        element.Width = 60;
        element.Height = 10;
        element.Stretch = true;
        break;
    case TRVXElementKind::DBText:
    case TRVXElementKind::DBMemo:
    case TRVXElementKind::DBCalc: {
        // A data field takes the pipeline of the container on show when it has one, else the
        // template's main pipeline, and that pipeline's first column. The field stays empty when
        // the pipeline is unknown or has no columns.
        const TRVXReportElement* container = SectionContainer();
        element.Pipeline = container && !container->Pipeline.isEmpty() ? container->Pipeline : fTemplate.MainPipeline;
        const TRVXReportPipeline* pipeline = fData.Pipeline(element.Pipeline);
        element.Field = pipeline && !pipeline->Columns.isEmpty() ? pipeline->Columns.first().Name : QString();
        element.Width = iKind == TRVXElementKind::DBMemo ? 60 : 25;
        break;
    }
    case TRVXElementKind::SystemText:
        element.DisplayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
        element.Width = 27;
        break;
    case TRVXElementKind::Line:
        element.Width = 50;
        element.Height = 0;
        break;
    case TRVXElementKind::Shape:
        element.Width = 30;
        element.Height = 10;
        break;
    case TRVXElementKind::Image:
        element.Width = 30;
        element.Height = 15;
        break;
    // Returns before any edit, so no undo step is made.
    case TRVXElementKind::Region:
    case TRVXElementKind::SubReport:
        return std::nullopt;
    }
    int index = 0;
    // The list is fetched again inside the edit rather than reusing the pointers gathered above;
    // index records where the element landed, at the end of the band.
    Edit(QStringLiteral("Add %1").arg(ElementKindCaption(iKind).toLower()), [&] {
        std::vector<TRVXReportElement>& list = *SectionLists().at(band);
        list.push_back(element);
        index = static_cast<int>(list.size()) - 1;
    });
    return TRef{band, index};
}

void TRVXTemplateDocument::DeleteElements(QList<TRef> iRefs)
{
    // the last first, so that each place still names its element
    std::sort(iRefs.begin(), iRefs.end(),
              [](const TRef& a, const TRef& b) { return a.Band != b.Band ? a.Band > b.Band : a.Index > b.Index; });
    // Refs that no longer name an element are skipped instead of erased.
    Edit(QStringLiteral("Delete"), [&] {
        const std::vector<std::vector<TRVXReportElement>*> lists = SectionLists();
        for (const TRef& ref : iRefs)
            if (ElementAt(ref))
                lists.at(ref.Band)->erase(lists.at(ref.Band)->begin() + ref.Index);
    });
}

// Moves and resizes use different merge ids, so a run of arrow nudges and a run of shift-arrow
// resizes stay separate steps. Left is snapped but may go negative. Top, width and height stop at
// zero: with a 1 mm grid, top 0.4 nudged by -1 snaps to -1 and is raised to 0.
void TRVXTemplateDocument::MoveElements(const QList<TRef>& iRefs, double iDx, double iDy, double iDw, double iDh)
{
    const bool resize = iDw != 0 || iDh != 0;
    Edit(
        resize ? QStringLiteral("Resize") : QStringLiteral("Move"),
        [&] {
            for (const TRef& ref : iRefs)
                if (TRVXReportElement* element = ElementAt(ref)) {
                    element->Left = Snap(element->Left + iDx);
                    element->Top = std::max(0.0, Snap(element->Top + iDy));
                    element->Width = std::max(0.0, Snap(element->Width + iDw));
                    element->Height = std::max(0.0, Snap(element->Height + iDh));
                }
        },
        resize ? kMergeShiftArrows : kMergeArrows, MergeKey(iRefs));
}

// The dragged rectangles are stored as given, neither snapped nor clamped, and without a merge id,
// so each drag is its own step.
void TRVXTemplateDocument::PlaceElements(const QList<std::pair<TRef, QRectF>>& iPlaces)
{
    Edit(QStringLiteral("Move"), [&] {
        for (const auto& [ref, placed] : iPlaces)
            if (TRVXReportElement* element = ElementAt(ref)) {
                element->Left = placed.left();
                element->Top = placed.top();
                element->Width = placed.width();
                element->Height = placed.height();
            }
    });
}
