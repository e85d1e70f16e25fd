/*
 * Implements the shared row machinery of the calculator screen: cell-layout helpers, one choice
 * model per list key, truncating area conversions with a context menu, and the TAccomDataFrame
 * base. A frame records its editors through AddEditor and filters their focus events to report
 * focus to FOnFrameHasFocus. While an editor with a non-zero tag holds the focus, the frame also
 * filters the whole application so Up and Down reach fOnMoveBetweenFrames with the current tag. A
 * left press and a move past the drag distance start a QDrag of the row; a drop on a sibling of
 * the same non-empty DragKind goes to fOnDropFrame, which does the actual reordering.
 */
#include "calculator/frAccomDataFrame.h"

#include "calculator/RVXChoiceEdit.h"
#include "calculator/RVXNumberEditors.h"
#include "objects/RVXNumberText.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QStringListModel>

#include <algorithm>
#include <cmath>

namespace {

// Only drags carrying this format pass dragEnterEvent; the payload is the row's object name, but
// acceptance and the drop itself use the event's source object.
const QString kRowMimeType = QStringLiteral("application/x-shopwise-row");

} // namespace

namespace RVXRowGeometry {

// Constructing the layout with iStrip installs it as that widget's layout; the vertical margin
// defaults to 2.
QHBoxLayout* MakeCellLayout(QWidget* iStrip, int iVerticalMargin)
{
    auto* layout = new QHBoxLayout(iStrip);
    layout->setContentsMargins(kMarginLeft, iVerticalMargin, kMarginRight, iVerticalMargin);
    layout->setSpacing(kCellSpacing);
    return layout;
}

QHBoxLayout* MakeRowCellLayout(QWidget* iRow)
{
    QHBoxLayout* layout = MakeCellLayout(iRow);
    // The left margin becomes kGripWidth (12) so the first cell starts right of the grip dots that
    // paintEvent draws between x 3 and about 9.2.
    layout->setContentsMargins(kGripWidth, 2, kMarginRight, 2);
    return layout;
}

void AddCell(QHBoxLayout* ioLayout, QWidget* iCell, int iWidth)
{
    // A fixed width keeps each column at the same x in rows, heads and footers that add the same
    // widths in the same order.
    iCell->setFixedWidth(iWidth);
    ioLayout->addWidget(iCell);
}

void AddStretchCell(QHBoxLayout* ioLayout, QWidget* iCell)
{
    // The width comes from the row, never from the longest choice of a drop-down.
    iCell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    iCell->setMinimumWidth(kNameMinWidth);
    // Stretch factor 1 gives this cell all width left after the fixed cells, but never less than
    // kNameMinWidth (100).
    ioLayout->addWidget(iCell, 1);
}

QAbstractItemModel* SharedChoices(const QString& iListKey, const QStringList& iChoices)
{
    // One model per list for the whole program; the application owns it.
    static QHash<QString, QPointer<QStringListModel>> models;
    // operator[] inserts an empty pointer for a key seen for the first time.
    QPointer<QStringListModel>& model = models[iListKey];
    // A new key, or a model that was destroyed, gets a fresh model; otherwise the first model is
    // returned as is, so a later call with a different list for the same key still gets the first
    // list.
    if (!model)
        model = new QStringListModel(iChoices, QCoreApplication::instance());
    return model;
}

TRVXChoiceEdit* MakeChoiceEdit(QWidget* iParent, const char* iName, const QStringList& iChoices, bool iAutoComplete)
{
    auto* box = new TRVXChoiceEdit(iParent);
    box->setObjectName(QLatin1String(iName));
    box->SetChoices(&iChoices);
    box->SetAutoComplete(iAutoComplete);
    return box;
}

QLabel* MakeCellLabel(QWidget* iParent, const QString& iText, const char* iName)
{
    auto* label = new QLabel(iText, iParent);
    label->setObjectName(QLatin1String(iName));
    return label;
}

double TruncateToDecimals(double iValue, int iDecimals)
{
    const double scale = std::pow(10.0, iDecimals);
    // Rounding the scaled value to 6 decimals before truncating absorbs binary error:
    // 1076.3899999999999 with 2 decimals becomes 107639 after rounding, truncates to 107639 and
    // gives 1076.39. Truncation goes toward zero, so -1.239 gives -1.23.
    const double scaled = std::round(iValue * scale * 1e6) / 1e6;
    return std::trunc(scaled) / scale;
}

} // namespace RVXRowGeometry

namespace RVXAreaConversion {

double SqmToSqft(double iArea)
{
    // 100 sqm gives 100 x 10.7639 = 1076.39 sqft.
    return RVXRowGeometry::TruncateToDecimals(iArea * kOnSiteSquareFeetPerSquareMetre, 2);
}

double SqftToSqm(double iArea)
{
    // 100 sqft gives 9.29028... sqm, truncated to 9.29.
    return RVXRowGeometry::TruncateToDecimals(iArea / kOnSiteSquareFeetPerSquareMetre, 2);
}

void AddConversionMenu(TRVXSpinEdit* ioArea)
{
    // With CustomContextMenu the box shows no default menu and raises customContextMenuRequested
    // instead.
    ioArea->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(ioArea, &QWidget::customContextMenuRequested, ioArea, [ioArea](const QPoint& iAt) {
        // Made on first use: most rows never show it.
        auto* menu = ioArea->findChild<QMenu*>(QStringLiteral("mnuAreaConversion"), Qt::FindDirectChildrenOnly);
        if (!menu) {
            menu = new QMenu(ioArea);
            menu->setObjectName(QStringLiteral("mnuAreaConversion"));
            QAction* toSqft = menu->addAction(QStringLiteral("Convert this from sqm to sqft"));
            toSqft->setObjectName(QStringLiteral("actSqmToSqft"));
            QObject::connect(toSqft, &QAction::triggered, ioArea,
                             [ioArea] { ioArea->SetValue(SqmToSqft(ioArea->Value())); });
            QAction* toSqm = menu->addAction(QStringLiteral("Convert this from sqft to sqm"));
            toSqm->setObjectName(QStringLiteral("actSqftToSqm"));
            QObject::connect(toSqm, &QAction::triggered, ioArea,
                             [ioArea] { ioArea->SetValue(SqftToSqm(ioArea->Value())); });
        }
        // popup does not block; the chosen action writes the converted value through SetValue.
        menu->popup(ioArea->mapToGlobal(iAt));
    });
}

} // namespace RVXAreaConversion

double TRVXShownNumber::Read(const QString& iText) const
{
    // Text identical to the shown text gives back the exact value; any other text is parsed: with
    // Text "1.3" and Value 1.25, "1.3" reads 1.25 and "1.30" reads 1.3.
    return iText == Text ? Value : StrToFloatLenient(iText);
}

// ---------------------------------------------------------------------------------------------

TAccomDataFrame::TAccomDataFrame(QWidget* iParent) : QFrame(iParent)
{
    setFixedHeight(RVXRowGeometry::kRowHeight);
    // The frame itself never takes the focus; FocusFrame hands it to an editor.
    setFocusPolicy(Qt::NoFocus);
}

TAccomDataFrame::~TAccomDataFrame()
{
    // Removes the application filter if still installed, so the application never keeps filtering
    // through a destroyed frame.
    TakeArrowKeys(false);
}

void TAccomDataFrame::Refresh() {}

void TAccomDataFrame::MoveAccObjectTo(TAccomDataFrame* /*iTarget*/) {}

void TAccomDataFrame::FocusFrame()
{
    // Editors are tried in the order AddEditor first registered them; the first enabled and
    // visible one wins, and with none the focus stays where it is.
    for (const TEditor& editor : std::as_const(fEditors)) {
        if (editor.Widget->isEnabled() && editor.Widget->isVisibleTo(this)) {
            editor.Widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TAccomDataFrame::SetFocusToEditByTag(int iTag)
{
    for (const TEditor& editor : std::as_const(fEditors)) {
        // Unlike FocusFrame, this does not check whether the editor is enabled.
        if (editor.Tag == iTag && editor.Widget->isVisibleTo(this)) {
            editor.Widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TAccomDataFrame::AddEditor(QWidget* iEditor, int iTag)
{
    // An editor added again keeps its single entry and the tag it was first added with.
    const bool known = std::any_of(fEditors.cbegin(), fEditors.cend(),
                                   [iEditor](const TEditor& iKnown) { return iKnown.Widget == iEditor; });
    if (!known)
        fEditors.append({iEditor, iTag});
    iEditor->installEventFilter(this);
    // Spin boxes and editable drop-downs pass the focus to their inner line edit.
    const QList<QWidget*> inner = iEditor->findChildren<QWidget*>();
    for (QWidget* child : inner)
        child->installEventFilter(this);
}

QWidget* TAccomDataFrame::EditorOf(QObject* iObject) const
{
    if (!iObject || !iObject->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(iObject);
    // The first registered editor that is the widget or contains it is returned, so focus on an
    // inner line edit counts as focus on its spin box or drop-down.
    for (const TEditor& editor : fEditors)
        if (editor.Widget == widget || editor.Widget->isAncestorOf(widget))
            return editor.Widget;
    return nullptr;
}

void TAccomDataFrame::OnControlFocusChanged(QWidget* iEditor, bool iFocusIn)
{
    // Tag stays 0 for a widget that is not registered or was registered with tag 0.
    int tag = 0;
    for (const TEditor& editor : std::as_const(fEditors))
        if (editor.Widget == iEditor)
            tag = editor.Tag;
    if (iFocusIn) {
        // Focus entering any editor notifies the handler, tagged or not.
        if (FOnFrameHasFocus)
            FOnFrameHasFocus(this);
        // Only tagged editors set the remembered column and claim the arrow keys; focus on an
        // untagged editor leaves the claim as it was.
        if (tag != 0) {
            fCurrentTag = tag;
            TakeArrowKeys(true);
        }
    } else if (tag != 0) {
        TakeArrowKeys(false);
    }
}

void TAccomDataFrame::TakeArrowKeys(bool iTake)
{
    // Install and remove stay paired because repeated calls with the same value return here.
    if (iTake == fTakesArrowKeys)
        return;
    fTakesArrowKeys = iTake;
    // An application-wide filter sees the key before the editor, so Up and Down never step a spin box
    // or a drop-down while they move between rows.
    if (iTake)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TAccomDataFrame::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    switch (iEvent->type()) {
    case QEvent::KeyPress: {
        if (!fTakesArrowKeys)
            break;
        auto* key = static_cast<QKeyEvent*>(iEvent);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            break;
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier) || QApplication::activePopupWidget())
            break;
        // The application filter sees keys meant for every widget, so only a focus inside one of
        // this row's editors is acted on.
        QWidget* editor = EditorOf(QApplication::focusWidget());
        if (!editor)
            break;
        // The handler gets the remembered tag so it can focus the same column in the neighbouring
        // row.
        if (fOnMoveBetweenFrames)
            fOnMoveBetweenFrames(this, key->key() == Qt::Key_Up ? fmdUp : fmdDown, fCurrentTag);
        return true; // consumed even at the first or last row
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // EditorOf keeps only events of this row's editors, whether they come through the editor
        // filters or the application filter.
        if (QWidget* editor = EditorOf(iWatched))
            OnControlFocusChanged(editor, iEvent->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return QFrame::eventFilter(iWatched, iEvent);
}

// ---------------------------------------------------------------------------------------------
// Reordering by drag and drop

void TAccomDataFrame::ShowDragGrip()
{
    // acceptDrops doubles as the flag paintEvent reads to draw the grip.
    setAcceptDrops(true);
    setCursor(Qt::OpenHandCursor);
}

void TAccomDataFrame::paintEvent(QPaintEvent* iEvent)
{
    QFrame::paintEvent(iEvent);
    if (!acceptDrops())
        return;
    // Two columns of dots in the left margin: the place to take the row by.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Mid));
    // With the row height of 28, top is 9, so the three dot rows sit at y 9, 13 and 17, around the
    // middle of the row.
    const int top = height() / 2 - 5;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawEllipse(QRectF(3 + column * 4, top + row * 4, 2.2, 2.2));
}

void TAccomDataFrame::mousePressEvent(QMouseEvent* iEvent)
{
    // A drag can only start with the left button on a row whose kind is non-empty.
    fDragArmed = iEvent->button() == Qt::LeftButton && !DragKind().isEmpty();
    // Kept in frame coordinates; it is both the start of the distance test and the pixmap's hot
    // spot, so the image stays under the pointer where the row was taken.
    fDragStart = iEvent->position().toPoint();
    QFrame::mousePressEvent(iEvent);
}

void TAccomDataFrame::mouseMoveEvent(QMouseEvent* iEvent)
{
    // Until the pointer has moved the platform's drag distance (Manhattan length) with the left
    // button held, the move is ordinary.
    if (!fDragArmed || !(iEvent->buttons() & Qt::LeftButton) ||
        (iEvent->position().toPoint() - fDragStart).manhattanLength() < QApplication::startDragDistance()) {
        QFrame::mouseMoveEvent(iEvent);
        return;
    }
    // Disarmed first so one press starts at most one drag.
    fDragArmed = false;
    auto* mime = new QMimeData;
    mime->setData(kRowMimeType, objectName().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(fDragStart);
    // exec runs its own event loop until the drop or cancel; nothing follows it because the drop
    // handler does the move.
    drag->exec(Qt::MoveAction);
}

bool TAccomDataFrame::AcceptsDropFrom(const QObject* iSource) const
{
    // A drag from another application has no source object, so the cast fails and the drop is
    // refused.
    const auto* source = qobject_cast<const TAccomDataFrame*>(iSource);
    // Rows must be different frames with the same non-empty kind and the same parent widget, so
    // rows only reorder within one container.
    return source && source != this && !DragKind().isEmpty() && source->DragKind() == DragKind() &&
           source->parentWidget() == parentWidget();
}

void TAccomDataFrame::dragEnterEvent(QDragEnterEvent* iEvent)
{
    // Only entering checks the format; move and drop rely on the source check alone.
    if (iEvent->mimeData()->hasFormat(kRowMimeType) && AcceptsDropFrom(iEvent->source()))
        iEvent->acceptProposedAction();
    else
        iEvent->ignore();
}

void TAccomDataFrame::dragMoveEvent(QDragMoveEvent* iEvent)
{
    if (AcceptsDropFrom(iEvent->source()))
        iEvent->acceptProposedAction();
    else
        iEvent->ignore();
}

void TAccomDataFrame::dropEvent(QDropEvent* iEvent)
{
    if (!AcceptsDropFrom(iEvent->source())) {
        iEvent->ignore();
        return;
    }
    iEvent->acceptProposedAction();
    // Not null here, since AcceptsDropFrom has already cast the same source successfully.
    auto* dragged = qobject_cast<TAccomDataFrame*>(iEvent->source());
    if (fOnDropFrame)
        fOnDropFrame(dragged, this);
}

void TAccomDataFrame::MarkProblem(QWidget* ioBox, const QString& iHint)
{
    // An empty hint restores the normal text colour; any other hint turns the text to the warning
    // colour.
    RVXCalcColours::SetTextColour(ioBox,
                                  iHint.isEmpty() ? RVXCalcColours::WindowTextColour() : RVXCalcColours::Warning());
    // The tooltip is only set when it differs from the one shown.
    if (ioBox->toolTip() != iHint)
        ioBox->setToolTip(iHint);
}

QString TAccomDataFrame::NegativeAreaHint()
{
    return QStringLiteral("An area cannot be below 0: enter the area as a positive figure.");
}

QString TAccomDataFrame::NoWeightingHint()
{
    return QStringLiteral("A/0 is not a weighting: choose this row's weighting from the list.");
}
