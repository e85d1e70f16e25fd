#pragma once

// The report designer: a template's bands drawn to scale, its elements selected, moved and resized with
// the mouse or the arrow keys on a millimetre grid, their properties edited beside the page, elements
// added and deleted, every change undoable, and the template saved into the template store under its
// own name or a new one.

#include "reports/RVXReportData.h"
#include "reports/RVXReportTemplate.h"
#include "reports/RVXTemplateDocument.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QUndoStack;
class QWidget;
class TRVXReportTemplateStore;
class TDesignerItem;

class TReportDesignerForm : public QDialog
{
    Q_OBJECT

public:
    // Opens the store's template of that name; the data give the pipelines and columns to choose from.
    TReportDesignerForm(TRVXReportTemplateStore& ioStore, const QString& iReportCode, const TRVXReportData& iData,
                        QWidget* AOwner = nullptr);
    ~TReportDesignerForm() override;

    const TRVXReportTemplate& Template() const { return fDocument->Template(); }
    // The template being edited, with its rules and undo stack.
    TRVXTemplateDocument& Document() { return *fDocument; }
    QString ReportCode() const { return fReportCode; }
    // The name the template was last saved under in this session; empty when it was never saved.
    QString LastSavedReportCode() const { return fLastSaved; }
    bool Modified() const;

    // The part of the template on show: "" for the report's own bands, else a sub-report or region.
    QString Section() const { return fDocument->Section(); }
    void ShowSection(const QString& iContainer);
    // Selects the element of that name in the section on show; false when it is not there.
    bool SelectElement(const QString& iName);
    // The element selected alone, or null.
    TRVXReportElement* SelectedElement();
    // The scene position of a point of the page, for driving the view.
    QPointF ScenePoint(double iLeftMm, double iTopInBandMm, int iBand) const;
    QGraphicsView* View() const { return gvDesigner; }
    double GridMm() const { return fDocument->GridMm(); }
    void SetGridMm(double iMillimetres) { fDocument->SetGridMm(iMillimetres); }

    // Saves into the store under the template's name, or asks for a new one; true when saved.
    bool Save();
    bool SaveAs();

    // --- used by the scene's items ---
    void ItemsMoved();
    void MoveSelection(double iDx, double iDy, double iDw, double iDh);
    double UnitsPerMm() const { return fUnitsPerMm; }

protected:
    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;
    void done(int iResult) override;

private:
    struct TShownBand
    {
        QString Caption;
        double Top = 0; // millimetres in the scene
        double Height = 0;
    };
    using TSelectionRef = TRVXTemplateDocument::TRef;

    void CreateToolBar();
    void CreatePropertyPanel();
    void FillSectionList();
    void BuildScene();
    QList<TSelectionRef> SelectedRefs() const;
    void SelectRefs(const QList<TSelectionRef>& iRefs);
    // An edit of the selected elements, as one step of the document.
    void Change(const QString& iWhat, const std::function<void()>& iEdit, int iMergeId = -1);
    // Shows the template the document now holds (after a step, an undo or a redo), the selection kept.
    void ShowReplacedTemplate();
    void ShowProperties();
    void PropertyEdited();
    void AddElement(TRVXElementKind iKind);
    void DeleteSelection();
    void ChoosePicture();
    void UpdateCaption();
    bool MaybeSave();

    TRVXReportTemplateStore& fStore;
    QString fReportCode;
    QString fReportType;
    TRVXTemplateDocument* fDocument; // owned as a child
    const TRVXReportData& fData;
    QString fLastSaved;
    double fUnitsPerMm = 96 / 25.4;
    bool fBuilding = false;
    bool fShowingProperties = false;
    std::vector<TShownBand> fShownBands;
    QList<TDesignerItem*> fItems;

    QComboBox* cbxSection;
    QGraphicsScene* fScene;
    QGraphicsView* gvDesigner;
    QWidget* pnlProperties;
    QLabel* lblKind;
    QLineEdit* edName;
    QPlainTextEdit* edText;
    QComboBox* cbxPipeline;
    QComboBox* cbxField;
    QLineEdit* edFormat;
    QCheckBox* chkBlankWhenZero;
    QComboBox* cbxFont;
    QDoubleSpinBox* spnFontSize;
    QCheckBox* chkBold;
    QCheckBox* chkItalic;
    QComboBox* cbxAlign;
    QCheckBox* chkVisible;
    QCheckBox* chkStretch;
    QComboBox* cbxFit;
    QComboBox* cbxBelow;
    QDoubleSpinBox* spnLeft;
    QDoubleSpinBox* spnTop;
    QDoubleSpinBox* spnWidth;
    QDoubleSpinBox* spnHeight;
    QDoubleSpinBox* spnBandHeight;
};
