/*
 * A dialog that edits one report template from a TRVXReportTemplateStore on a QGraphicsScene page,
 * one part of the report at a time, with a property panel beside the page. The template lives in a
 * TRVXTemplateDocument, which also holds the undo stack; the form sends its edits, moves,
 * additions and deletions to the document. The document's Replaced signal makes the form rebuild
 * the scene and restore the selection. TDesignerItem draws one element and turns drags and resizes
 * into placements, handed to the form only after the mouse event ends. Saving writes the
 * template's XML back to the store under the current report code.
 */
#include "reports/fmReportDesigner.h"

#include "desktop/RVXDialogs.h"
#include "objects/RVXClock.h"
#include "objects/RVXError.h"
#include "reports/RVXReportFonts.h"
#include "reports/RVXReportTemplateStore.h"
#include "reports/RVXTemplateDocument.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyleOptionGraphicsItem>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// All designer geometry is kept in millimetres and multiplied by UnitsPerMm to give scene units.
constexpr double kCaptionMm = 6;     // the strip that names a band
constexpr double kBandGapMm = 2;     // between one band and the next caption
constexpr double kMinBandMm = 4;     // an empty band still shows
constexpr double kGripMm = 1.5;      // how close to the right or bottom edge a drag resizes
constexpr double kMinSelectMm = 1.5; // a line of no height can still be picked

bool HasText(TRVXElementKind iKind)
{
    // Only labels and memos carry typed text of their own, edited in the Text box.
    return iKind == TRVXElementKind::Label || iKind == TRVXElementKind::Memo;
}

bool HasFont(TRVXElementKind iKind)
{
    // Font editing applies to the text kinds, to the kinds ElementHasField reports, and to the
    // print date.
    return HasText(iKind) || ElementHasField(iKind) || iKind == TRVXElementKind::SystemText;
}

// Texts printed on one line choose how a value too wide for them fits; memos always wrap.
bool HasFit(TRVXElementKind iKind)
{
    return HasFont(iKind) && iKind != TRVXElementKind::Memo && iKind != TRVXElementKind::DBMemo;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// An element on the design page

class TDesignerItem : public QGraphicsRectItem
{
public:
    // The item is built in scene units: millimetres times UnitsPerMm, with its top offset by the
    // band's top. An element 3 mm into a band whose top is 40 mm therefore sits at 43 mm on the
    // page.
    TDesignerItem(TReportDesignerForm* iForm, const TRVXReportElement& iElement, int iPart, int iIndex,
                  double iBandTopMm)
        : fForm(iForm), fElement(iElement), fPart(iPart), fIndex(iIndex), fBandTopMm(iBandTopMm)
    {
        const double u = fForm->UnitsPerMm();
        // A zero-height element such as a horizontal line is drawn kMinSelectMm tall so it can be
        // clicked; Placement reports the stored height again unless the item was resized.
        setRect(0, 0, iElement.Width * u, std::max(iElement.Height, kMinSelectMm) * u);
        setPos(iElement.Left * u, (iBandTopMm + iElement.Top) * u);
        // ItemSendsGeometryChanges is what makes itemChange receive ItemPositionChange, where
        // moves snap to the grid.
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
        setAcceptHoverEvents(true);
        setData(0, iElement.Name);
        setToolTip(iElement.Name.isEmpty()
                       ? ElementKindCaption(iElement.Kind)
                       : QStringLiteral("%1 (%2)").arg(iElement.Name, ElementKindCaption(iElement.Kind)));
        // Containers sit below ordinary elements, so a click inside a region or subreport picks
        // the element drawn over it.
        setZValue(iElement.IsContainer() ? 1 : 2);
    }

    // Part is the band's position among the shown parts and Index is the element's position in
    // that band's list. Together they form the reference the document uses for selection and
    // edits.
    int Part() const { return fPart; }
    int Index() const { return fIndex; }
    const TRVXReportElement& Element() const { return fElement; }
    // Where the item stands, in millimetres: left, top in its band, width and height.
    QRectF Placement() const
    {
        const double u = fForm->UnitsPerMm();
        // The drawn height is reported only after a resize or when the stored height was already
        // at least kMinSelectMm. A line stored at 0 mm and drawn 1.5 mm tall therefore still
        // reports 0 after a plain move, while a resize reports the drawn height.
        const double height = fResized || fElement.Height >= kMinSelectMm ? rect().height() / u : fElement.Height;
        // Subtracting the band top gives a top relative to the band, as the element stores it.
        return {pos().x() / u, pos().y() / u - fBandTopMm, rect().width() / u, height};
    }

protected:
    QVariant itemChange(GraphicsItemChange iChange, const QVariant& iValue) override
    {
        // In the constructor the item has no scene yet, so its first position is kept as stored,
        // not snapped.
        if (iChange == ItemPositionChange && scene()) {
            // Positions keep to the grid, and an element never leaves the top of its band.
            const double u = fForm->UnitsPerMm();
            const double grid = fForm->GridMm();
            const QPointF wanted = iValue.toPointF();
            // With a 2 mm grid, a drag to 7.3 mm gives round(3.65) = 4 steps, so 8 mm. A top of
            // -1.2 mm in the band rounds to -2 mm and is then clamped to 0.
            const double left = std::round(wanted.x() / u / grid) * grid;
            const double top = std::max(0.0, std::round((wanted.y() / u - fBandTopMm) / grid) * grid);
            return QPointF(left * u, (fBandTopMm + top) * u);
        }
        return QGraphicsRectItem::itemChange(iChange, iValue);
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent* iEvent) override
    {
        // The diagonal cursor shows over the grip, where a press resizes; elsewhere the cursor
        // shows a move.
        setCursor(NearGrip(iEvent->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
        QGraphicsRectItem::hoverMoveEvent(iEvent);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent* iEvent) override
    {
        // Only a left press on the bottom-right grip starts a resize; any other press goes to the
        // default handling, which selects and moves.
        fResizing = iEvent->button() == Qt::LeftButton && NearGrip(iEvent->pos());
        if (fResizing) {
            // The selection narrows to this item, and the event is accepted without reaching the
            // base class, so no move starts alongside the resize.
            scene()->clearSelection();
            setSelected(true);
            iEvent->accept();
            return;
        }
        QGraphicsRectItem::mousePressEvent(iEvent);
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* iEvent) override
    {
        if (!fResizing) {
            QGraphicsRectItem::mouseMoveEvent(iEvent);
            return;
        }
        const double u = fForm->UnitsPerMm();
        const double grid = fForm->GridMm();
        // Event positions are item-local, so the pointer's offset from the top-left becomes the
        // new size, rounded to the grid. Width never drops below one grid step, while height may
        // reach 0 for a line. With a 2 mm grid, a pointer at 9.1 mm gives round(4.55) = 5 steps,
        // so 10 mm.
        const double width = std::max(grid, std::round(iEvent->pos().x() / u / grid) * grid);
        const double height = std::max(0.0, std::round(iEvent->pos().y() / u / grid) * grid);
        // prepareGeometryChange must come before setRect so the scene updates its index and
        // repaints the old area.
        prepareGeometryChange();
        setRect(0, 0, width * u, std::max(height, kMinSelectMm) * u);
        // From now on Placement reports the drawn rectangle's height, so a height rounded to 0 is
        // placed as kMinSelectMm.
        fResized = true;
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent* iEvent) override
    {
        fResizing = false;
        // A plain click also ends here, so ItemsMoved runs after it as well and places every item
        // as it stands.
        QGraphicsRectItem::mouseReleaseEvent(iEvent);
        // The scene is built anew from the changed template: not while this item is still handling an event.
        QMetaObject::invokeMethod(fForm, &TReportDesignerForm::ItemsMoved, Qt::QueuedConnection);
    }

    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* iEvent) override
    {
        // Only named containers open. The section switch is queued because ShowSection rebuilds
        // the scene and deletes this item, which is also why the name is copied into the lambda.
        if (fElement.IsContainer() && !fElement.Name.isEmpty()) {
            const QString name = fElement.Name;
            QMetaObject::invokeMethod(
                fForm, [form = fForm, name] { form->ShowSection(name); }, Qt::QueuedConnection);
            return;
        }
        QGraphicsRectItem::mouseDoubleClickEvent(iEvent);
    }

    void paint(QPainter* ioPainter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const double u = fForm->UnitsPerMm();
        const QRectF area = rect();
        ioPainter->save();
        // A pale fill marks regions and subreports as areas that hold other elements.
        if (fElement.IsContainer())
            ioPainter->fillRect(area, QColor(235, 242, 250));
        QFont font = ReportQFont(fElement.Font);
        ioPainter->setFont(font);
        // Hidden elements are drawn grey rather than left out, so they can still be found and
        // edited.
        ioPainter->setPen(fElement.Visible ? Qt::black : Qt::gray);
        // Any alignment other than Right or Center is drawn left-aligned.
        const Qt::Alignment align = fElement.Align == TRVXTextAlign::Right    ? Qt::AlignRight
                                    : fElement.Align == TRVXTextAlign::Center ? Qt::AlignHCenter
                                                                              : Qt::AlignLeft;
        switch (fElement.Kind) {
        case TRVXElementKind::Label:
        case TRVXElementKind::Memo:
            ioPainter->drawText(area, align | Qt::AlignTop | Qt::TextWordWrap, fElement.Text);
            break;
        case TRVXElementKind::DBText:
        case TRVXElementKind::DBMemo:
            // Data elements show their field name in brackets in place of a value, and a sum adds
            // "Sum" before it.
            ioPainter->drawText(area, align | Qt::AlignTop, QStringLiteral("[%1]").arg(fElement.Field));
            break;
        case TRVXElementKind::DBCalc:
            ioPainter->drawText(area, align | Qt::AlignTop, QStringLiteral("Sum [%1]").arg(fElement.Field));
            break;
        case TRVXElementKind::SystemText:
            ioPainter->drawText(area, align | Qt::AlignTop, QStringLiteral("[Printed]"));
            break;
        case TRVXElementKind::Line:
            // Pen width is stored in millimetres and scaled to scene units here.
            ioPainter->setPen(QPen(Qt::black, fElement.PenWidth * u));
            // A line runs along its longer side: a 50 by 0 element is drawn along the top edge, a
            // 0 by 20 element down the left edge, and a square one horizontally.
            if (fElement.Width >= fElement.Height)
                ioPainter->drawLine(area.topLeft(), area.topRight());
            else
                ioPainter->drawLine(area.topLeft(), area.bottomLeft());
            break;
        case TRVXElementKind::Shape:
            ioPainter->setPen(QPen(Qt::black, fElement.PenWidth * u));
            ioPainter->drawRect(area);
            break;
        case TRVXElementKind::Image: {
            // Bytes that do not decode show a "Picture" placeholder. Otherwise the image is scaled
            // into the box, keeping its aspect ratio, and drawn from the top-left corner.
            const QImage image = QImage::fromData(fElement.ImageData);
            if (image.isNull()) {
                ioPainter->drawText(area, Qt::AlignCenter, QStringLiteral("Picture"));
            } else {
                QSizeF size = image.size();
                size.scale(area.size(), Qt::KeepAspectRatio);
                ioPainter->drawImage(QRectF(area.topLeft(), size), image);
            }
            break;
        }
        case TRVXElementKind::Region:
        case TRVXElementKind::SubReport:
            // Container captions use a fixed 8 pt size in the element's font family, whatever size
            // that font has.
            ioPainter->setFont(QFont(font.family(), 8));
            ioPainter->drawText(area.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop,
                                QStringLiteral("%1 %2 %3 (double-click to open)")
                                    .arg(ElementKindCaption(fElement.Kind), fElement.Name, fElement.Pipeline));
            break;
        }
        // A width-0 pen is cosmetic and stays one pixel wide at any zoom. Selected items get a
        // solid blue outline and a filled grip square at the bottom-right, the area NearGrip
        // tests.
        QPen outline(isSelected() ? QColor(0, 90, 200) : QColor(160, 160, 160), 0,
                     isSelected() ? Qt::SolidLine : Qt::DotLine);
        ioPainter->setPen(outline);
        ioPainter->setBrush(Qt::NoBrush);
        ioPainter->drawRect(area);
        if (isSelected()) {
            const double grip = kGripMm * u;
            ioPainter->fillRect(QRectF(area.right() - grip, area.bottom() - grip, grip, grip), QColor(0, 90, 200));
        }
        ioPainter->restore();
    }

private:
    bool NearGrip(const QPointF& iAt) const
    {
        const double grip = kGripMm * fForm->UnitsPerMm();
        // The test uses item-local coordinates against the bottom-right corner less the grip size
        // on each axis.
        return iAt.x() >= rect().right() - grip && iAt.y() >= rect().bottom() - grip;
    }

    // The form supplies the scale and the grid and receives the queued notices; its destructor
    // clears the scene, so items go first.
    TReportDesignerForm* fForm;
    // A copy taken when the item was built. Paint and Placement read it, and the item never
    // changes it.
    TRVXReportElement fElement;
    int fPart;
    int fIndex;
    // The band's top on the page in millimetres, used to turn scene positions into band-relative
    // ones and back.
    double fBandTopMm;
    // Set only between a press on the grip and the release, so that moves in between resize
    // instead of drag.
    bool fResizing = false;
    // Set by the first resize step and never cleared; it tells Placement to trust the drawn
    // height.
    bool fResized = false;
};

// ---------------------------------------------------------------------------------------------
// The form

TReportDesignerForm::TReportDesignerForm(TRVXReportTemplateStore& ioStore, const QString& iReportCode,
                                         const TRVXReportData& iData, QWidget* AOwner)
    : QDialog(AOwner), fStore(ioStore), fReportCode(iReportCode), fData(iData)
{
    setObjectName(QStringLiteral("ReportDesignerForm"));
    // A code the store does not hold is refused. Code and type are then taken from the store's
    // row, not from the argument.
    const int row = fStore.IndexOf(iReportCode);
    if (row < 0)
        throw TRVXError(QStringLiteral("There is no template named %1 to design.").arg(iReportCode));
    fReportCode = fStore.Row(row).ReportCode;
    fReportType = fStore.Row(row).ReportType;
    // The document is built from the row's XML and parented to the form, which therefore owns it.
    fDocument = new TRVXTemplateDocument(TRVXReportTemplate::FromXml(fStore.Row(row).Report), fData, this);
    RegisterReportFonts();

    auto* layout = new QVBoxLayout(this);
    CreateToolBar();
    // The toolbar is found again by its object name so it can serve as the layout's menu bar.
    layout->setMenuBar(findChild<QToolBar*>(QStringLiteral("tbDesigner")));

    auto* sectionRow = new QHBoxLayout;
    sectionRow->addWidget(new QLabel(QStringLiteral("Part of the report:"), this));
    cbxSection = new QComboBox(this);
    cbxSection->setObjectName(QStringLiteral("cbxSection"));
    cbxSection->setMinimumWidth(220);
    sectionRow->addWidget(cbxSection);
    sectionRow->addStretch(1);
    layout->addLayout(sectionRow);

    auto* splitter = new QSplitter(this);
    fScene = new QGraphicsScene(this);
    gvDesigner = new QGraphicsView(fScene, splitter);
    gvDesigner->setObjectName(QStringLiteral("gvDesigner"));
    gvDesigner->setDragMode(QGraphicsView::RubberBandDrag);
    gvDesigner->setRenderHint(QPainter::Antialiasing);
    gvDesigner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gvDesigner->setBackgroundBrush(QColor(200, 200, 200));
    // Filters are installed on the view and on its viewport; eventFilter acts only on key presses
    // that reach the view.
    gvDesigner->installEventFilter(this);
    gvDesigner->viewport()->installEventFilter(this);
    // Scene units follow the view's logical DPI: dots per inch over 25.4 mm. At 96 dpi that is
    // about 3.78 units per mm, and all page geometry scales by it.
    fUnitsPerMm = gvDesigner->logicalDpiY() / 25.4;
    CreatePropertyPanel();
    auto* scroll = new QScrollArea(splitter);
    scroll->setWidget(pnlProperties);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(300);
    splitter->addWidget(gvDesigner);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);

    // fBuilding silences this handler and the selection handler below, since refilling the list or
    // rebuilding the scene fires their signals.
    connect(cbxSection, &QComboBox::currentIndexChanged, this, [this](int iIndex) {
        if (!fBuilding && iIndex >= 0)
            ShowSection(cbxSection->itemData(iIndex).toString());
    });
    connect(fScene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!fBuilding)
            ShowProperties();
    });
    // The caption's asterisk follows the undo stack's clean state.
    connect(fDocument->UndoStack(), &QUndoStack::cleanChanged, this, &TReportDesignerForm::UpdateCaption);
    // Any replacement of the template by the document rebuilds the list, the scene and the panel.
    connect(fDocument, &TRVXTemplateDocument::Replaced, this, &TReportDesignerForm::ShowReplacedTemplate);

    // The panel is filled after the scene exists because it reads the selection from the scene's
    // items.
    FillSectionList();
    BuildScene();
    ShowProperties();
    UpdateCaption();
    resize(1200, 800);
}

TReportDesignerForm::~TReportDesignerForm()
{
    // The items refer to the form: they go before it does. The undo stack says it is clean as it goes,
    // which must not reach a form that is no longer whole.
    fBuilding = true;
    fDocument->UndoStack()->disconnect(this);
    fDocument->disconnect(this);
    fScene->clear();
}

void TReportDesignerForm::CreateToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    // The helper adds an action with its object name, shortcut and handler, and returns it for any
    // further settings.
    const auto add = [&](const char* iName, const QString& iCaption, const QKeySequence& iKeys, auto iSlot) {
        QAction* action = bar->addAction(iCaption);
        action->setObjectName(QLatin1String(iName));
        action->setShortcut(iKeys);
        connect(action, &QAction::triggered, this, iSlot);
        return action;
    };
    add("actSave", QStringLiteral("Save"), QKeySequence::Save, [this] { Save(); });
    add("actSaveAs", QStringLiteral("Save As..."), QKeySequence::SaveAs, [this] { SaveAs(); });
    bar->addSeparator();
    // The undo and redo actions come from the document's stack, so their enabling and text follow
    // that stack.
    QAction* undo = fDocument->UndoStack()->createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = fDocument->UndoStack()->createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    const QList<std::tuple<const char*, QString, TRVXElementKind>> kinds{
        {"actAddLabel", QStringLiteral("Label"), TRVXElementKind::Label},
        {"actAddDBText", QStringLiteral("Data Field"), TRVXElementKind::DBText},
        {"actAddMemo", QStringLiteral("Memo"), TRVXElementKind::Memo},
        {"actAddDBMemo", QStringLiteral("Data Memo"), TRVXElementKind::DBMemo},
        {"actAddDBCalc", QStringLiteral("Sum"), TRVXElementKind::DBCalc},
        {"actAddSystemText", QStringLiteral("Print Date"), TRVXElementKind::SystemText},
        {"actAddLine", QStringLiteral("Line"), TRVXElementKind::Line},
        {"actAddShape", QStringLiteral("Box"), TRVXElementKind::Shape},
        {"actAddImage", QStringLiteral("Picture"), TRVXElementKind::Image}};
    for (const auto& [name, caption, kind] : kinds) {
        // kind is copied into the capture because a structured binding cannot be captured by a
        // lambda before C++20.
        QAction* action = add(name, caption, {}, [this, kind = kind] { AddElement(kind); });
        // The caption is lower-cased for the tooltip, so "Data Field" reads "Add a data field to
        // the band of the selection".
        action->setToolTip(QStringLiteral("Add a %1 to the band of the selection").arg(caption.toLower()));
    }
    add("actDelete", QStringLiteral("Delete"), QKeySequence::Delete, [this] { DeleteSelection(); });
    bar->addSeparator();
    auto* grid = new QDoubleSpinBox(bar);
    grid->setObjectName(QStringLiteral("spnGrid"));
    grid->setPrefix(QStringLiteral("Grid "));
    grid->setSuffix(QStringLiteral(" mm"));
    // The grid runs from a quarter millimetre to 10 mm in quarter steps.
    grid->setRange(0.25, 10);
    grid->setSingleStep(0.25);
    grid->setValue(fDocument->GridMm());
    // The grid size lives in the document; items snap to it at their next move or resize, not at
    // once.
    connect(grid, &QDoubleSpinBox::valueChanged, this, [this](double iValue) { fDocument->SetGridMm(iValue); });
    bar->addWidget(grid);
    bar->addSeparator();
    // Closing goes through done, where MaybeSave can keep the dialog open.
    add("actClose", QStringLiteral("Close"), {}, [this] { close(); });
}

void TReportDesignerForm::CreatePropertyPanel()
{
    // The panel is created without a parent; the scroll area in the constructor takes it over.
    pnlProperties = new QWidget;
    pnlProperties->setObjectName(QStringLiteral("pnlProperties"));
    auto* form = new QFormLayout(pnlProperties);
    lblKind = new QLabel(pnlProperties);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    form->addRow(QStringLiteral("Element"), lblKind);
    // Each helper adds a labelled editor to the form layout and wires its change signal to
    // PropertyEdited, which ignores signals raised while the panel is being filled.
    const auto line = [&](const char* iName, const QString& iCaption) {
        auto* editor = new QLineEdit(pnlProperties);
        editor->setObjectName(QLatin1String(iName));
        form->addRow(iCaption, editor);
        connect(editor, &QLineEdit::editingFinished, this, &TReportDesignerForm::PropertyEdited);
        return editor;
    };
    const auto check = [&](const char* iName, const QString& iCaption) {
        auto* box = new QCheckBox(iCaption, pnlProperties);
        box->setObjectName(QLatin1String(iName));
        form->addRow(QString(), box);
        connect(box, &QCheckBox::toggled, this, &TReportDesignerForm::PropertyEdited);
        return box;
    };
    const auto combo = [&](const char* iName, const QString& iCaption, const QStringList& iItems) {
        auto* box = new QComboBox(pnlProperties);
        box->setObjectName(QLatin1String(iName));
        box->addItems(iItems);
        form->addRow(iCaption, box);
        // activated fires only for the user's choices, not when ShowProperties sets the index.
        connect(box, &QComboBox::activated, this, &TReportDesignerForm::PropertyEdited);
        return box;
    };
    const auto number = [&](const char* iName, const QString& iCaption, double iMaximum) {
        auto* spin = new QDoubleSpinBox(pnlProperties);
        spin->setObjectName(QLatin1String(iName));
        spin->setRange(0, iMaximum);
        spin->setDecimals(2);
        // Without keyboard tracking the value is reported once typing ends, not at each keystroke.
        spin->setKeyboardTracking(false);
        form->addRow(iCaption, spin);
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TReportDesignerForm::PropertyEdited);
        return spin;
    };
    edName = line("edName", QStringLiteral("Name"));
    edText = new QPlainTextEdit(pnlProperties);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setMaximumHeight(70);
    form->addRow(QStringLiteral("Text"), edText);
    // textChanged fires on every keystroke; PropertyEdited gives these the typing merge id so they
    // can merge into one undo step.
    connect(edText, &QPlainTextEdit::textChanged, this, &TReportDesignerForm::PropertyEdited);
    QStringList pipelines;
    for (const TRVXReportPipeline& pipeline : fData.Pipelines())
        pipelines.append(pipeline.Name);
    cbxPipeline = combo("cbxPipeline", QStringLiteral("Pipeline"), pipelines);
    cbxField = combo("cbxField", QStringLiteral("Data field"), {});
    edFormat = line("edFormat", QStringLiteral("Display format"));
    chkBlankWhenZero = check("chkBlankWhenZero", QStringLiteral("Blank when zero"));
    // Only one family is listed, but the combo is editable, and a typed family is applied when its
    // line edit finishes editing.
    QStringList families{QStringLiteral("Liberation Sans")};
    cbxFont = combo("cbxFont", QStringLiteral("Font"), families);
    cbxFont->setEditable(true);
    connect(cbxFont->lineEdit(), &QLineEdit::editingFinished, this, &TReportDesignerForm::PropertyEdited);
    spnFontSize = number("spnFontSize", QStringLiteral("Size (pt)"), 96);
    // Font sizes range from 4 pt to 96 pt.
    spnFontSize->setMinimum(4);
    chkBold = check("chkBold", QStringLiteral("Bold"));
    chkItalic = check("chkItalic", QStringLiteral("Italic"));
    cbxAlign = combo("cbxAlign", QStringLiteral("Alignment"),
                     {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});
    chkVisible = check("chkVisible", QStringLiteral("Visible"));
    chkStretch = check("chkStretch", QStringLiteral("Stretch with its text"));
    // In the order of TRVXTextFit.
    cbxFit = combo("cbxFit", QStringLiteral("Too wide"),
                   {QStringLiteral("Figures shrink, texts are cut"), QStringLiteral("Wrap onto more lines"),
                    QStringLiteral("Shrink to fit"), QStringLiteral("Cut with \u2026")});
    cbxBelow = combo("cbxBelow", QStringLiteral("Placed under"), {});
    spnLeft = number("spnLeft", QStringLiteral("Left (mm)"), 1000);
    spnTop = number("spnTop", QStringLiteral("Top (mm)"), 1000);
    spnWidth = number("spnWidth", QStringLiteral("Width (mm)"), 1000);
    spnHeight = number("spnHeight", QStringLiteral("Height (mm)"), 1000);
    auto* picture = new QPushButton(QStringLiteral("Picture..."), pnlProperties);
    picture->setObjectName(QStringLiteral("btnPicture"));
    form->addRow(QString(), picture);
    connect(picture, &QPushButton::clicked, this, &TReportDesignerForm::ChoosePicture);
    // Band height is the one editor that works with no single element selected, as long as
    // something is.
    spnBandHeight = number("spnBandHeight", QStringLiteral("Band height (mm)"), 1000);
}

// ---------------------------------------------------------------------------------------------
// Sections and the scene

void TReportDesignerForm::FillSectionList()
{
    // Signals are blocked so refilling the list does not switch the section.
    const QSignalBlocker blocker(cbxSection);
    cbxSection->clear();
    // The first entry, with empty data, stands for the report's own bands.
    cbxSection->addItem(QStringLiteral("Report"), QString());
    // Every named container anywhere in the template gets an entry keyed by its name; unnamed ones
    // cannot be opened.
    fDocument->Template().ForEachElement([this](const TRVXReportElement& iElement) {
        if (iElement.IsContainer() && !iElement.Name.isEmpty())
            cbxSection->addItem(QStringLiteral("%1 %2").arg(ElementKindCaption(iElement.Kind), iElement.Name),
                                iElement.Name);
    });
    // A section not in the list gives -1 from findData, which is clamped to the Report entry.
    cbxSection->setCurrentIndex(std::max(0, cbxSection->findData(fDocument->Section())));
}

void TReportDesignerForm::ShowSection(const QString& iContainer)
{
    // The document decides which section is shown, and the combo follows what Section() then
    // reports rather than the name asked for.
    fDocument->ShowSection(iContainer);
    {
        const QSignalBlocker blocker(cbxSection);
        cbxSection->setCurrentIndex(std::max(0, cbxSection->findData(fDocument->Section())));
    }
    BuildScene();
    ShowProperties();
}

void TReportDesignerForm::BuildScene()
{
    // fBuilding stays set for the whole rebuild, so signals from clearing and adding items are
    // ignored; the rollback restores it on return.
    const QScopedValueRollback building(fBuilding, true);
    // clear() deletes every item, so fItems and fShownBands are emptied with it and keep no
    // pointers to deleted items.
    fScene->clear();
    fItems.clear();
    fShownBands.clear();
    const double u = fUnitsPerMm;
    const TRVXReportTemplate& shown = fDocument->Template();
    // Bands span the printable width, the page less both side margins.
    const double width = shown.PageWidth - shown.MarginLeft - shown.MarginRight;
    TRVXReportElement* container = fDocument->SectionContainer();
    std::vector<std::pair<QString, double>> parts;
    // An open region shows as one part at the region's own height; the report, or an open
    // subreport, shows its bands.
    if (container && container->Kind == TRVXElementKind::Region) {
        parts.emplace_back(QStringLiteral("Region %1").arg(container->Name), container->Height);
    } else {
        const QStringList names{QStringLiteral("Header"), QStringLiteral("Detail"), QStringLiteral("Footer"),
                                QStringLiteral("Heading"), QStringLiteral("Total")};
        for (TRVXReportBand* band : fDocument->SectionBands()) {
            // A band's kind, as an integer, indexes the captions; a kind past the list gets an
            // empty caption from value().
            QString caption = names.value(static_cast<int>(band->Kind));
            if (container)
                caption = QStringLiteral("%1 of %2 (rows of %3)").arg(caption, container->Name, container->Pipeline);
            parts.emplace_back(caption, band->Height);
        }
    }
    // at() requires SectionLists to give one element list for each shown part, in the same order
    // as the parts.
    const std::vector<std::vector<TRVXReportElement>*> lists = fDocument->SectionLists();
    double y = 0;
    for (int part = 0; part < static_cast<int>(parts.size()); ++part) {
        auto* caption = fScene->addRect(0, y * u, width * u, kCaptionMm * u, QPen(Qt::NoPen), QColor(90, 110, 140));
        auto* text = fScene->addSimpleText(parts.at(part).first);
        text->setBrush(Qt::white);
        text->setPos(2 * u, (y + 1) * u);
        caption->setData(1, part);
        y += kCaptionMm;
        // A band shows at least as deep as the elements in it.
        double height = std::max(parts.at(part).second, kMinBandMm);
        for (const TRVXReportElement& element : *lists.at(part))
            height = std::max(height, element.Top + element.Height);
        auto* band =
            fScene->addRect(0, y * u, width * u, height * u, QPen(QColor(150, 150, 150), 0, Qt::DashLine), Qt::white);
        band->setData(1, part);
        // Each part's caption, top and shown depth are kept for ScenePoint.
        fShownBands.push_back({parts.at(part).first, y, height});
        for (int i = 0; i < static_cast<int>(lists.at(part)->size()); ++i) {
            // Each item gets its part, its index and the band top: the reference used for
            // selection and edits, and the offset for its position.
            auto* item = new TDesignerItem(this, lists.at(part)->at(i), part, i, y);
            fScene->addItem(item);
            fItems.append(item);
        }
        // Each part takes the 6 mm caption, its depth and a 2 mm gap, so after a 20 mm band the
        // next caption starts 28 mm lower.
        y += height + kBandGapMm;
    }
    // The scene rectangle leaves a 5 mm margin around the page.
    fScene->setSceneRect(-5 * u, -5 * u, (width + 10) * u, (y + 10) * u);
}

QPointF TReportDesignerForm::ScenePoint(double iLeftMm, double iTopInBandMm, int iBand) const
{
    // A band index outside the shown bands measures from the top of the page.
    const double top = iBand >= 0 && iBand < static_cast<int>(fShownBands.size()) ? fShownBands.at(iBand).Top : 0;
    return {iLeftMm * fUnitsPerMm, (top + iTopInBandMm) * fUnitsPerMm};
}

QList<TReportDesignerForm::TSelectionRef> TReportDesignerForm::SelectedRefs() const
{
    QList<TSelectionRef> refs;
    // References come in fItems' build order, band by band and then by index, whatever order the
    // items were picked in.
    for (const TDesignerItem* item : fItems)
        if (item->isSelected())
            refs.append({item->Part(), item->Index()});
    return refs;
}

void TReportDesignerForm::SelectRefs(const QList<TSelectionRef>& iRefs)
{
    // fBuilding stops selectionChanged from refreshing the panel once per item; callers refresh it
    // themselves afterwards.
    const QScopedValueRollback building(fBuilding, true);
    fScene->clearSelection();
    for (TDesignerItem* item : fItems)
        for (const TSelectionRef& ref : iRefs)
            if (item->Part() == ref.Band && item->Index() == ref.Index)
                item->setSelected(true);
}

bool TReportDesignerForm::SelectElement(const QString& iName)
{
    for (TDesignerItem* item : fItems)
        if (item->Element().Name.compare(iName, Qt::CaseInsensitive) == 0) {
            SelectRefs({{item->Part(), item->Index()}});
            ShowProperties();
            return true;
        }
    return false;
}

TRVXReportElement* TReportDesignerForm::SelectedElement()
{
    const QList<TSelectionRef> refs = SelectedRefs();
    // Only a single selection yields an element; none or several give nullptr, and the panel then
    // edits no element.
    return refs.size() == 1 ? fDocument->ElementAt(refs.first()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Changes

void TReportDesignerForm::Change(const QString& iWhat, const std::function<void()>& iEdit, int iMergeId)
{
    // The merge id and a key built from the current selection go to the document along with the
    // edit, for its decision on merging undo steps.
    fDocument->Edit(iWhat, iEdit, iMergeId, fDocument->MergeKey(SelectedRefs()));
}

void TReportDesignerForm::ShowReplacedTemplate()
{
    // The selection is saved as part and index references before the rebuild deletes the items,
    // then applied to the new ones; references that no longer exist select nothing.
    const QList<TSelectionRef> selection = SelectedRefs();
    FillSectionList();
    BuildScene();
    SelectRefs(selection);
    ShowProperties();
}

void TReportDesignerForm::ItemsMoved()
{
    QList<std::pair<TSelectionRef, QRectF>> places;
    // Every shown item's placement is sent in one call, not only the items that moved.
    for (const TDesignerItem* item : fItems)
        places.append({{item->Part(), item->Index()}, item->Placement()});
    fDocument->PlaceElements(places);
}

void TReportDesignerForm::MoveSelection(double iDx, double iDy, double iDw, double iDh)
{
    // Arrow keys land here with the grid step as the change in position or in size.
    fDocument->MoveElements(SelectedRefs(), iDx, iDy, iDw, iDh);
}

void TReportDesignerForm::AddElement(TRVXElementKind iKind)
{
    const QList<TSelectionRef> refs = SelectedRefs();
    // into the band of the selection; without one, where the document puts a new element
    if (const std::optional<TSelectionRef> added =
            fDocument->AddElement(iKind, refs.isEmpty() ? -1 : refs.first().Band)) {
        // An empty result means nothing was added; otherwise the new element becomes the only
        // selection.
        SelectRefs({*added});
        ShowProperties();
    }
}

void TReportDesignerForm::DeleteSelection()
{
    const QList<TSelectionRef> refs = SelectedRefs();
    if (refs.isEmpty())
        return;
    {
        // The selection is cleared with fBuilding set before deleting, so no refresh reads
        // elements that are about to go; the panel is refreshed once afterwards.
        const QScopedValueRollback building(fBuilding, true);
        fScene->clearSelection();
    }
    fDocument->DeleteElements(refs);
    ShowProperties();
}

void TReportDesignerForm::ChoosePicture()
{
    TRVXReportElement* element = SelectedElement();
    // Pictures only apply to a single selected image element.
    if (!element || element->Kind != TRVXElementKind::Image)
        return;
    TRVXFileChoice choice;
    choice.Title = QStringLiteral("Picture");
    choice.Filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)");
    const QString path = Dialogs().ChooseFileToOpen(choice);
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened gives empty bytes, which fail the picture check like any file
    // that is not an image.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (QImage::fromData(bytes).isNull()) {
        Dialogs().ShowError(QStringLiteral("%1 is not a picture the program can read.").arg(path));
        return;
    }
    Change(QStringLiteral("Picture"), [&] { SelectedElement()->ImageData = bytes; });
}

// ---------------------------------------------------------------------------------------------
// Properties

void TReportDesignerForm::ShowProperties()
{
    // fShowingProperties makes PropertyEdited ignore the editor signals fired while the panel is
    // filled; the rollback clears it on return.
    const QScopedValueRollback showing(fShowingProperties, true);
    TRVXReportElement* element = SelectedElement();
    const QList<TSelectionRef> refs = SelectedRefs();
    // With no single element the kind defaults to Label only so that the enabling tests below have
    // a value.
    const TRVXElementKind kind = element ? element->Kind : TRVXElementKind::Label;
    lblKind->setText(element          ? ElementKindCaption(kind)
                     : refs.isEmpty() ? QStringLiteral("(none selected)")
                                      : QStringLiteral("%1 selected").arg(refs.size()));
    const auto setText = [](QLineEdit* ioEditor, const QString& iText) {
        // Setting text only when it differs keeps the cursor in place and sends no needless signal
        // while the user is typing.
        if (ioEditor->text() != iText)
            ioEditor->setText(iText);
    };
    setText(edName, element ? element->Name : QString());
    // The same check matters most here, since each keystroke in the text box edits the element and
    // the panel is shown again.
    if (edText->toPlainText() != (element ? element->Text : QString()))
        edText->setPlainText(element ? element->Text : QString());
    const QString pipeline = element ? element->Pipeline : QString();
    // Matching ignores case, and a pipeline the data lacks gives index -1, which shows an empty
    // combo.
    cbxPipeline->setCurrentIndex(cbxPipeline->findText(pipeline, Qt::MatchFixedString));
    // The field list is rebuilt for the element's pipeline, so it always lists that pipeline's
    // columns.
    cbxField->clear();
    if (const TRVXReportPipeline* columns = fData.Pipeline(pipeline))
        cbxField->addItems(columns->ColumnNames());
    cbxField->setCurrentIndex(element ? cbxField->findText(element->Field, Qt::MatchFixedString) : -1);
    setText(edFormat, element ? element->DisplayFormat : QString());
    chkBlankWhenZero->setChecked(element && element->BlankWhenZero);
    if (cbxFont->currentText() != (element ? element->Font.Family : QString()))
        cbxFont->setEditText(element ? element->Font.Family : QString());
    // With no element, the size shows the template's default font size.
    spnFontSize->setValue(element ? element->Font.Size : fDocument->Template().DefaultFont.Size);
    chkBold->setChecked(element && element->Font.Bold);
    chkItalic->setChecked(element && element->Font.Italic);
    cbxAlign->setCurrentIndex(element ? static_cast<int>(element->Align) : 0);
    chkVisible->setChecked(!element || element->Visible);
    chkStretch->setChecked(element && element->Stretch);
    cbxFit->setCurrentIndex(element ? static_cast<int>(element->Fit) : 0);
    cbxBelow->clear();
    cbxBelow->addItem(QString());
    // Placed under lists the named elements in the band of the first selected item, leaving out
    // the element itself; the empty first entry means none.
    if (!refs.isEmpty())
        for (const TRVXReportElement& sibling : *fDocument->SectionLists().at(refs.first().Band))
            if (!sibling.Name.isEmpty() && (!element || sibling.Name != element->Name))
                cbxBelow->addItem(sibling.Name);
    // An unknown or empty Below falls back to the empty entry.
    cbxBelow->setCurrentIndex(element ? std::max(0, cbxBelow->findText(element->Below, Qt::MatchFixedString)) : 0);
    spnLeft->setValue(element ? element->Left : 0);
    spnTop->setValue(element ? element->Top : 0);
    spnWidth->setValue(element ? element->Width : 0);
    spnHeight->setValue(element ? element->Height : 0);
    const int part = refs.isEmpty() ? -1 : refs.first().Band;
    double bandHeight = 0;
    // Band height shows the open region's height, or the height of the band of the first selected
    // item; with nothing selected it shows 0 and is disabled.
    if (part >= 0) {
        TRVXReportElement* container = fDocument->SectionContainer();
        bandHeight = container && container->Kind == TRVXElementKind::Region
                         ? container->Height
                         : fDocument->SectionBands().at(part)->Height;
    }
    spnBandHeight->setValue(bandHeight);

    // These editors need a single element, so several selected items leave them disabled.
    for (QWidget* editor :
         std::initializer_list<QWidget*>{edName, cbxAlign, chkVisible, spnLeft, spnTop, spnWidth, spnHeight, cbxBelow})
        editor->setEnabled(element);
    edText->setEnabled(element && HasText(kind));
    const bool field = element && ElementHasField(kind);
    // The pipeline also applies to a subreport, and the display format also applies to the print
    // date.
    cbxPipeline->setEnabled(field || (element && kind == TRVXElementKind::SubReport));
    cbxField->setEnabled(field);
    edFormat->setEnabled(field || (element && kind == TRVXElementKind::SystemText));
    chkBlankWhenZero->setEnabled(field);
    for (QWidget* editor : std::initializer_list<QWidget*>{cbxFont, spnFontSize, chkBold, chkItalic})
        editor->setEnabled(element && HasFont(kind));
    chkStretch->setEnabled(element && (kind == TRVXElementKind::Memo || kind == TRVXElementKind::DBMemo));
    cbxFit->setEnabled(element && HasFit(kind));
    findChild<QPushButton*>(QStringLiteral("btnPicture"))->setEnabled(element && kind == TRVXElementKind::Image);
    spnBandHeight->setEnabled(part >= 0);
}

void TReportDesignerForm::PropertyEdited()
{
    // Edits raised while the panel or the scene is being rebuilt are not user edits.
    if (fShowingProperties || fBuilding)
        return;
    const QList<TSelectionRef> refs = SelectedRefs();
    if (refs.isEmpty())
        return;
    // Only edits from the text box get the typing merge id, so a run of keystrokes can undo as one
    // step; other edits pass -1.
    const bool typing = sender() == edText;
    Change(
        QStringLiteral("Edit properties"),
        [&] {
            // With several items selected no element is found, so this edit changes only the band
            // height.
            TRVXElementKind kind = TRVXElementKind::Label;
            if (TRVXReportElement* element = SelectedElement()) {
                kind = element->Kind;
                // Every field is written from the panel on any edit, not only the one that
                // changed; the panel was filled from this element, so the rest keep their values.
                element->Name = edName->text().trimmed();
                if (HasText(kind))
                    element->Text = edText->toPlainText();
                if (ElementHasField(kind) || kind == TRVXElementKind::SubReport) {
                    const QString pipeline = cbxPipeline->currentText();
                    // A new pipeline resets the field to its first column, or to empty when it has
                    // none, because the field combo still lists the old pipeline's columns.
                    // Otherwise a chosen field is taken.
                    if (pipeline.compare(element->Pipeline, Qt::CaseInsensitive) != 0) {
                        element->Pipeline = pipeline;
                        const TRVXReportPipeline* columns = fData.Pipeline(pipeline);
                        if (ElementHasField(kind))
                            element->Field =
                                columns && !columns->Columns.isEmpty() ? columns->Columns.first().Name : QString();
                    } else if (ElementHasField(kind) && cbxField->currentIndex() >= 0) {
                        element->Field = cbxField->currentText();
                    }
                }
                if (ElementHasField(kind) || kind == TRVXElementKind::SystemText)
                    element->DisplayFormat = edFormat->text();
                element->BlankWhenZero = chkBlankWhenZero->isChecked();
                if (HasFont(kind)) {
                    // A blank font box keeps the current family.
                    element->Font.Family = cbxFont->currentText().trimmed().isEmpty()
                                               ? element->Font.Family
                                               : cbxFont->currentText().trimmed();
                    element->Font.Size = spnFontSize->value();
                    element->Font.Bold = chkBold->isChecked();
                    element->Font.Italic = chkItalic->isChecked();
                }
                element->Align = static_cast<TRVXTextAlign>(cbxAlign->currentIndex());
                element->Visible = chkVisible->isChecked();
                element->Stretch = chkStretch->isChecked();
                if (HasFit(kind))
                    element->Fit = static_cast<TRVXTextFit>(cbxFit->currentIndex());
                element->Below = cbxBelow->currentText();
                element->Left = spnLeft->value();
                element->Top = spnTop->value();
                element->Width = spnWidth->value();
                element->Height = spnHeight->value();
            }
            // The band height is written on every edit, to the open region or to the band of the
            // first selected item.
            TRVXReportElement* container = fDocument->SectionContainer();
            if (container && container->Kind == TRVXElementKind::Region)
                container->Height = spnBandHeight->value();
            else
                fDocument->SectionBands().at(refs.first().Band)->Height = spnBandHeight->value();
        },
        typing ? TRVXTemplateDocument::kMergeTyping : -1);
}

// ---------------------------------------------------------------------------------------------
// Keys, saving and closing

bool TReportDesignerForm::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    if (iWatched == gvDesigner && iEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(iEvent);
        // Shift makes the arrow keys resize the selection instead of moving it.
        const bool resize = key->modifiers() & Qt::ShiftModifier;
        // Each press changes the selection by one grid step: Shift+Right with a 0.5 mm grid widens
        // it by 0.5 mm.
        const double step = fDocument->GridMm();
        double dx = 0, dy = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Delete:
            // Delete is consumed here so the view does not also handle it.
            DeleteSelection();
            return true;
        default:
            // Other keys go on to the default handling.
            return QDialog::eventFilter(iWatched, iEvent);
        }
        if (resize)
            MoveSelection(0, 0, dx, dy);
        else
            MoveSelection(dx, dy, 0, 0);
        // Arrow keys are consumed so the view does not scroll as well.
        return true;
    }
    return QDialog::eventFilter(iWatched, iEvent);
}

bool TReportDesignerForm::Modified() const
{
    return fDocument->Modified();
}

void TReportDesignerForm::UpdateCaption()
{
    setWindowTitle(
        QStringLiteral("Report Designer - %1%2").arg(fReportCode, Modified() ? QStringLiteral(" *") : QString()));
}

bool TReportDesignerForm::Save()
{
    try {
        // The template is written as XML under the current code and the type read when the form
        // opened. A store error is shown and leaves the document unsaved.
        fStore.SaveTemplate(fReportCode, fDocument->Template().ToXml(), fReportType);
    } catch (const TRVXError& error) {
        Dialogs().ShowError(error.Message());
        return false;
    }
    fLastSaved = fReportCode;
    fDocument->MarkSaved();
    UpdateCaption();
    return true;
}

bool TReportDesignerForm::SaveAs()
{
    // The suggested name follows the store's naming for today's date.
    const QString name = Dialogs()
                             .AskForText(TRVXReportTemplateStore::NewTemplateName(rvx::currentDateTime().date()),
                                         QStringLiteral("Enter a name for the new template"), false)
                             .trimmed();
    if (name.isEmpty())
        return false;
    const int existing = fStore.IndexOf(name);
    // Confirmation is asked only when the name belongs to another template; this template's own
    // name, in any case, just saves.
    if (existing >= 0 && fStore.Row(existing).ReportCode.compare(fReportCode, Qt::CaseInsensitive) != 0 &&
        !Dialogs().ConfirmYesNo(QStringLiteral("There is already a template named %1. Replace it?").arg(name)))
        return false;
    const QString previous = fReportCode;
    // An existing name keeps the spelling the store has for it.
    fReportCode = existing >= 0 ? fStore.Row(existing).ReportCode : name;
    if (!Save()) {
        // A failed save restores the previous code, so the form still refers to the template it
        // was editing.
        fReportCode = previous;
        return false;
    }
    return true;
}

bool TReportDesignerForm::MaybeSave()
{
    if (!Modified())
        return true;
    // Yes closes only if the save works, No discards the changes, and Cancel keeps the dialog
    // open.
    switch (Dialogs().ConfirmYesNoCancel(QStringLiteral("Save the changes to the template \"%1\"?").arg(fReportCode))) {
    case TRVXAnswer::Yes:
        return Save();
    case TRVXAnswer::No:
        return true;
    case TRVXAnswer::Cancel:
        break;
    }
    return false;
}

void TReportDesignerForm::done(int iResult)
{
    // Accepting, rejecting and closing all pass here, so unsaved changes are offered for saving
    // before the dialog ends.
    if (MaybeSave())
        QDialog::done(iResult);
}
