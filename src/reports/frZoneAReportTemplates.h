#pragma once

// The template pop-up of the report page: the templates of the store by name and description, editors
// to rename the selected one or change its description, the way into the report designer and back to
// the built-in reports.

#include <QFrame>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TRVXReportTemplateStore;

class TZoneAReportTemplateFrame : public QFrame
{
    Q_OBJECT

public:
    TZoneAReportTemplateFrame(TRVXReportTemplateStore& ioStore, QWidget* AOwner = nullptr);

    // Lists the store's rows again and selects its current row.
    void Refill();
    // Shows the pop-up under a control.
    void PopUpBelow(QWidget* iControl);
    void SetColor(const QColor& AColor);

Q_SIGNALS:
    // The user chose the template of this row of the store.
    void TemplateChosen(int iRow);
    // A row was renamed or described: the store file has been rewritten.
    void TemplatesChanged();
    void DesignRequested();

private:
    void grdTemplatesSelectionChanged();
    void edReportNameEditingFinished();
    void edDescriptionEditingFinished();
    // Asks, then puts the built-in reports back in the store.
    void btnRestoreBuiltInsClick();
    int SelectedRow() const;

    TRVXReportTemplateStore& fStore;
    bool fFilling = false;
    QTableWidget* grdTemplates;
    QLineEdit* edReportName;
    QLineEdit* edDescription;
    QPushButton* btnDesignReport;
    QPushButton* btnRestoreBuiltIns;
    QPushButton* btnClose;
};
