#pragma once

// The report designer: a template's bands drawn to scale, its elements selected, moved and resized with
// the mouse or the arrow keys on a millimetre grid, their properties edited beside the page, elements
// added and deleted, every change undoable, and the template saved into the template store under its
// own name or a new one.

#include "reports/RVXReportData.h"
#include "reports/RVXReportTemplate.h"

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

    const TRVXReportTemplate& Template() const { return fTemplate; }
    QString ReportCode() const { return fReportCode; }
    // The name the template was last saved under in this session; empty when it was never saved.
    QString LastSavedReportCode() const { return fLastSaved; }
    bool Modified() const;

    // The part of the template on show: "" for the report's own bands, else a sub-report or region.
    QString Section() const { return fSection; }
    void ShowSection(const QString& iContainer);
    // Selects the element of that name in the section on show; false when it is not there.
    bool SelectElement(const QString& iName);
    // The element selected alone, or null.
    TRVXReportElement* SelectedElement();
    // The scene position of a point of the page, for driving the view.
    QPointF ScenePoint(double iLeftMm, double iTopInBandMm, int iBand) const;
    QGraphicsView* View() const { return gvDesigner; }
    double GridMm() const { return fGridMm; }
    void SetGridMm(double iMillimetres) { fGridMm = iMillimetres; }

    // Saves into the store under the template's name, or asks for a new one; true when saved.
    bool Save();
    bool SaveAs();

    // --- used by the scene's items and the undo commands ---
    void Restore(const QByteArray& iXml);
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
    struct TSelectionRef
    {
        int Band = -1;
        int Index = -1;
    };

    void CreateToolBar();
    void CreatePropertyPanel();
    void FillSectionList();
    void BuildScene();
    std::vector<std::vector<TRVXReportElement>*> SectionLists();
    std::vector<TRVXReportBand*> SectionBands();
    TRVXReportElement* ElementAt(const TSelectionRef& iRef);
    QList<TSelectionRef> SelectedRefs() const;
    void SelectRefs(const QList<TSelectionRef>& iRefs);
    void Change(const QString& iWhat, const std::function<void()>& iEdit, int iMergeId = -1);
    void ShowProperties();
    void PropertyEdited();
    void AddElement(TRVXElementKind iKind);
    void DeleteSelection();
    void ChoosePicture();
    void UpdateCaption();
    bool MaybeSave();
    double Snap(double iMillimetres) const;

    TRVXReportTemplateStore& fStore;
    QString fReportCode;
    QString fReportType;
    TRVXReportTemplate fTemplate;
    const TRVXReportData& fData;
    QString fSection;
    QString fLastSaved;
    double fGridMm = 1;
    double fUnitsPerMm = 96 / 25.4;
    bool fBuilding = false;
    bool fShowingProperties = false;
    std::vector<TShownBand> fShownBands;
    QList<TDesignerItem*> fItems;

    QUndoStack* fUndo;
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
