/*
 * A pop-up that lists the templates of a report template store in a two-column grid of name and
 * description, with line editors to rename or re-describe the selected row and buttons to ask for
 * the designer, restore the built-in reports or close. Refill copies the store into the grid and
 * editors while fFilling is set, so the selection signals it causes are ignored. Choosing a row
 * emits TemplateChosen with that row. A successful edit or restore writes to the store, refills
 * and emits TemplatesChanged. The frame keeps a reference to the store, so the store must outlive
 * it.
 */
#include "reports/frZoneAReportTemplates.h"

#include "desktop/RVXDialogs.h"
#include "objects/RVXError.h"
#include "reports/RVXReportTemplateStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

// Qt::Popup makes the frame close by itself when the user clicks outside it.
TZoneAReportTemplateFrame::TZoneAReportTemplateFrame(TRVXReportTemplateStore& ioStore, QWidget* AOwner)
    : QFrame(AOwner, Qt::Popup), fStore(ioStore)
{
    setObjectName(QStringLiteral("ZoneAReportTemplateFrame"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);

    grdTemplates = new QTableWidget(0, 2, this);
    grdTemplates->setObjectName(QStringLiteral("grdTemplates"));
    grdTemplates->setHorizontalHeaderLabels({QStringLiteral("Report Name"), QStringLiteral("Description")});
    // The grid is read-only; names and descriptions change only through the two line editors below
    // it.
    grdTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTemplates->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTemplates->verticalHeader()->hide();
    grdTemplates->horizontalHeader()->setStretchLastSection(true);
    grdTemplates->setColumnWidth(0, 160);
    layout->addWidget(grdTemplates, 1);

    auto* editors = new QFormLayout;
    edReportName = new QLineEdit(this);
    edReportName->setObjectName(QStringLiteral("edReportName"));
    edReportName->setMaxLength(50);
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setMaxLength(50);
    editors->addRow(QStringLiteral("Report Name"), edReportName);
    editors->addRow(QStringLiteral("Description"), edDescription);
    layout->addLayout(editors);

    auto* buttons = new QHBoxLayout;
    btnDesignReport = new QPushButton(QStringLiteral("Design Report..."), this);
    btnDesignReport->setObjectName(QStringLiteral("btnDesignReport"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnRestoreBuiltIns = new QPushButton(QStringLiteral("Restore Built-in Reports..."), this);
    btnRestoreBuiltIns->setObjectName(QStringLiteral("btnRestoreBuiltIns"));
    btnRestoreBuiltIns->setToolTip(QStringLiteral("Put back 1. Zoned and 2. Overall as they came with Shopwise; "
                                                  "your own templates stay"));
    buttons->addWidget(btnDesignReport);
    buttons->addWidget(btnRestoreBuiltIns);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(420, 280);

    connect(grdTemplates, &QTableWidget::itemSelectionChanged, this,
            &TZoneAReportTemplateFrame::grdTemplatesSelectionChanged);
    connect(edReportName, &QLineEdit::editingFinished, this, &TZoneAReportTemplateFrame::edReportNameEditingFinished);
    connect(edDescription, &QLineEdit::editingFinished, this, &TZoneAReportTemplateFrame::edDescriptionEditingFinished);
    // The pop-up hides before emitting so the designer the owner opens is not left under it.
    connect(btnDesignReport, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT DesignRequested();
    });
    connect(btnRestoreBuiltIns, &QPushButton::clicked, this, &TZoneAReportTemplateFrame::btnRestoreBuiltInsClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    // Filled at once so the grid already matches the store at the first PopUpBelow.
    Refill();
}

void TZoneAReportTemplateFrame::btnRestoreBuiltInsClick()
{
    hide(); // a pop-up closes before a question is asked over it
    if (!Dialogs().ConfirmYesNo(QStringLiteral("Put the built-in reports 1. Zoned and 2. Overall back as they came "
                                               "with Shopwise? Changes made to them in the designer are lost; your "
                                               "own templates stay as they are.")))
        return;
    // When the restore throws, the grid stays as it was and TemplatesChanged is not emitted.
    try {
        fStore.PutBackBuiltIns();
    } catch (const TRVXError& error) {
        Dialogs().ShowError(ErrorText(error));
        return;
    }
    Refill();
    Q_EMIT TemplatesChanged();
}

void TZoneAReportTemplateFrame::Refill()
{
    // QScopedValueRollback sets fFilling and restores its earlier value on return. selectRow and
    // clearSelection below raise itemSelectionChanged, and the handler must not emit
    // TemplateChosen for them.
    const QScopedValueRollback filling(fFilling, true);
    grdTemplates->setRowCount(fStore.Count());
    for (int i = 0; i < fStore.Count(); ++i) {
        grdTemplates->setItem(i, 0, new QTableWidgetItem(fStore.Row(i).ReportCode));
        grdTemplates->setItem(i, 1, new QTableWidgetItem(fStore.Row(i).Description));
    }
    // Current is negative when no template is current; the selection and both editors are then
    // cleared.
    const int current = fStore.Current();
    if (current >= 0)
        grdTemplates->selectRow(current);
    else
        grdTemplates->clearSelection();
    edReportName->setText(current >= 0 ? fStore.Row(current).ReportCode : QString());
    edDescription->setText(current >= 0 ? fStore.Row(current).Description : QString());
}

void TZoneAReportTemplateFrame::PopUpBelow(QWidget* iControl)
{
    Refill();
    // The point is the control's bottom-left corner in global coordinates.
    QPoint at = iControl->mapToGlobal(QPoint(0, iControl->height()));
    if (const QScreen* screen = iControl->screen()) {
        const QRect room = screen->availableGeometry();
        // The frame is kept on the available screen. With a screen from 0 to 1919 and a width of
        // 420, x is bounded to 0..1499, so a control at x 1700 opens the frame at 1499. qMax keeps
        // the upper bound from falling below the lower one when the frame is wider than the
        // screen.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    grdTemplates->setFocus();
}

void TZoneAReportTemplateFrame::SetColor(const QColor& AColor)
{
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(btnClose)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, AColor);
        palette.setColor(QPalette::Button, AColor);
        widget->setPalette(palette);
    }
}

int TZoneAReportTemplateFrame::SelectedRow() const
{
    const QList<QTableWidgetItem*> selected = grdTemplates->selectedItems();
    // With single selection of whole rows, every selected item lies in one row, so the first
    // item's row is the answer; -1 when nothing is selected.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void TZoneAReportTemplateFrame::grdTemplatesSelectionChanged()
{
    if (fFilling)
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    edReportName->setText(fStore.Row(row).ReportCode);
    edDescription->setText(fStore.Row(row).Description);
    Q_EMIT TemplateChosen(row);
}

void TZoneAReportTemplateFrame::edReportNameEditingFinished()
{
    const int row = SelectedRow();
    // The name is compared trimmed, so typing only extra spaces around it does not count as a
    // rename. Rename itself still receives the untrimmed text.
    if (fFilling || row < 0 || edReportName->text().trimmed() == fStore.Row(row).ReportCode)
        return;
    RunShowingError([&] { fStore.Rename(row, edReportName->text()); });
    // Refill puts the store's values back into the grid and both editors after the call.
    Refill();
    Q_EMIT TemplatesChanged();
}

void TZoneAReportTemplateFrame::edDescriptionEditingFinished()
{
    const int row = SelectedRow();
    // Unlike the name, the description is compared untrimmed, so added spaces alone do count as a
    // change.
    if (fFilling || row < 0 || edDescription->text() == fStore.Row(row).Description)
        return;
    RunShowingError([&] { fStore.SetDescription(row, edDescription->text()); });
    Refill();
    Q_EMIT TemplatesChanged();
}
