#pragma once

// A report template being edited, beneath the designer's screen: the template, the part of it on show,
// the undo stack and every editing rule as an undoable command (add with defaults, delete, move and
// resize on the grid, place after a drag, edit properties). The designer keeps the scene and the
// property widgets and talks to the document; the rules are tested on the document alone.

#include "reports/RVXReportTemplate.h"

#include <QObject>
#include <QRectF>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <vector>

class TRVXReportData;

// What the designer calls an element of the kind ("Data field", "Box", "Sub-report" ...).
QString ElementKindCaption(TRVXElementKind iKind);
// Whether an element of the kind prints a pipeline's column (a data field, data memo or sum).
bool ElementHasField(TRVXElementKind iKind);

class TRVXTemplateDocument : public QObject
{
    Q_OBJECT

public:
    // An element of the part on show: its band (a region's one list counts as band 0) and its place there.
    struct TRef
    {
        int Band = -1;
        int Index = -1;
        bool operator==(const TRef&) const = default;
    };

    // The data give the pipelines and columns a new data field takes.
    TRVXTemplateDocument(TRVXReportTemplate iTemplate, const TRVXReportData& iData, QObject* AParent = nullptr);

    const TRVXReportTemplate& Template() const { return fTemplate; }
    QUndoStack* UndoStack() { return &fUndo; }
    bool Modified() const { return !fUndo.isClean(); }
    // The template as it is now is the one saved.
    void MarkSaved() { fUndo.setClean(); }

    // The part on show: "" for the report's own bands, else a sub-report or region by name (a name that is
    // neither shows the report).
    QString Section() const { return fSection; }
    void ShowSection(const QString& iContainer);
    // The sub-report or region on show; null for the report.
    TRVXReportElement* SectionContainer();
    std::vector<TRVXReportBand*> SectionBands();
    // The element lists of the part on show: one per band, or a region's children.
    std::vector<std::vector<TRVXReportElement>*> SectionLists();
    TRVXReportElement* ElementAt(TRef iRef);
    // The element of that name (any case) in the part on show.
    std::optional<TRef> RefOf(const QString& iName);

    double GridMm() const { return fGridMm; }
    void SetGridMm(double iMillimetres) { fGridMm = iMillimetres; }
    double Snap(double iMillimetres) const;

    // --- the editing rules: each one step of the undo stack, none when nothing changed ---
    // Adds an element of the kind with its defaults (a unique name, a size, a data field's pipeline and
    // first column) into band iBand, or without one into the report's detail band or the section's first;
    // where it went, or nothing for a kind that is not added this way (regions, sub-reports).
    std::optional<TRef> AddElement(TRVXElementKind iKind, int iBand = -1);
    void DeleteElements(QList<TRef> iRefs);
    // Moves and resizes the elements by the amounts, on the grid (never above the band's top nor below
    // nothing wide or high); a run of the same kind of nudge of the same elements is one step.
    void MoveElements(const QList<TRef>& iRefs, double iDx, double iDy, double iDw, double iDh);
    // Puts each element where a drag left it: left, top in its band, width and height in millimetres.
    void PlaceElements(const QList<std::pair<TRef, QRectF>>& iPlaces);
    // Any other edit of the template; edits of one kind (iMergeId >= 0) of the same elements (iMergeKey)
    // in a row are one step.
    void Edit(const QString& iWhat, const std::function<void()>& iEdit, int iMergeId = -1,
              const QString& iMergeKey = QString());
    // The key under which edits of these elements of the part on show merge.
    QString MergeKey(const QList<TRef>& iRefs) const;

    // The step kinds that merge.
    static constexpr int kMergeTyping = 1;
    static constexpr int kMergeArrows = 2;
    static constexpr int kMergeShiftArrows = 3;

Q_SIGNALS:
    // The template was replaced (a step done, undone or redone): a screen shows it again.
    void Replaced();

private:
    friend class TRVXTemplateChange;
    void Restore(const QByteArray& iXml);

    TRVXReportTemplate fTemplate;
    const TRVXReportData& fData;
    QString fSection;
    double fGridMm = 1;
    QUndoStack fUndo;
};
