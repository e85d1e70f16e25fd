/*
 * Holds the row frames of one calculator section in a vertical layout inside a scroll area with
 * both bars turned off. It keeps (object name, frame) pairs in screen order. AddFrame wires each
 * frame's focus, arrow-key and drop callbacks back to the box. The last focused frame's name is
 * kept for DeleteFocusedFrame, and MoveFrame keeps the list, the layout and the analysis in one
 * order. FramesChanged follows every add, delete and move.
 */
#include "calculator/RVXAccomScrollBox.h"

#include "desktop/RVXDialogs.h"

#include <QVBoxLayout>

TRVXAccomScrollBox::TRVXAccomScrollBox(QWidget* iParent)
    : QScrollArea(iParent), fRows(new QWidget), fRowsLayout(new QVBoxLayout(fRows))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The section grows with its rows, so the rows never need a scroll bar of their own (which would
    // also push them out of line with the section's heads).
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    fRows->setObjectName(QStringLiteral("pnlRows"));
    fRowsLayout->setContentsMargins(0, 0, 0, 0);
    fRowsLayout->setSpacing(0);
    // The trailing stretch packs the rows at the top. AddFrame inserts at FrameCount(), which
    // always places a new row just before this stretch.
    fRowsLayout->addStretch(1);
    setWidget(fRows);
    // With neither background filled, the section's own background shows through.
    viewport()->setAutoFillBackground(false);
    fRows->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus); // Tab goes from row to row, never to the container
}

TRVXAccomScrollBox::~TRVXAccomScrollBox()
{
    blockSignals(true); // no one hears of rows that go with the container
    // Passing false removes the frames but keeps their items.
    DeleteAllFrames(false);
}

void TRVXAccomScrollBox::AddFrame(TAccomDataFrame* iFrame)
{
    iFrame->setParent(fRows);
    fRowsLayout->insertWidget(FrameCount(), iFrame);
    // The frame's object name is the key that FFocusedFrameID is matched against.
    FstrlFrames.append({iFrame->objectName(), iFrame});
    iFrame->SetOnFrameHasFocus([this](TAccomDataFrame* Sender) { FrameHasFocus(Sender); });
    iFrame->SetOnMoveBetweenFrames([this](TAccomDataFrame* Sender, TAccDataFrameMoveDirection iDirection,
                                          int iEditTag) { MoveBetweenFrames(Sender, iDirection, iEditTag); });
    iFrame->SetOnDropFrame(
        [this](TAccomDataFrame* iDragged, TAccomDataFrame* iTarget) { MoveFrame(iDragged, iTarget); });
    Q_EMIT FramesChanged();
}

TAccomDataFrame* TRVXAccomScrollBox::GetFrame(int iIndex) const
{
    // An out-of-range index gives nullptr, which MoveBetweenFrames relies on at the first and last
    // rows.
    return iIndex >= 0 && iIndex < FrameCount() ? FstrlFrames.at(iIndex).second : nullptr;
}

int TRVXAccomScrollBox::IndexOfFrame(const TAccomDataFrame* iFrame) const
{
    for (int i = 0; i < FrameCount(); ++i)
        if (FstrlFrames.at(i).second == iFrame)
            return i;
    return -1;
}

bool TRVXAccomScrollBox::DeleteFrame(int iIndex, bool iShowWarning)
{
    TAccomDataFrame* frame = GetFrame(iIndex);
    if (!frame)
        return false;
    if (iShowWarning && !Dialogs().ConfirmYesNo(QStringLiteral("Delete \"%1\"?").arg(frame->AccObjectName())))
        return false;
    frame->DeleteAccObject();
    // The entry is removed from the list before the frame is freed, so the list never holds a
    // deleted frame.
    FstrlFrames.removeAt(iIndex);
    delete frame;
    Q_EMIT FramesChanged();
    return true;
}

bool TRVXAccomScrollBox::DeleteFocusedFrame()
{
    if (FrameCount() == 0)
        return false;
    // The last row is the fallback when no name matches, for example when no row has had the focus
    // yet. If names repeat, the last match wins.
    int index = FrameCount() - 1;
    for (int i = 0; i < FrameCount(); ++i)
        if (FstrlFrames.at(i).first == FFocusedFrameID)
            index = i;
    return DeleteFrame(index, true);
}

bool TRVXAccomScrollBox::DeleteFrameIfOnlyOneAndBlank()
{
    // GetFrame(0) is not null here, because the count is 1.
    if (FrameCount() == 1 && GetFrame(0)->IsBlankFrame())
        return DeleteFrame(0, false);
    return false;
}

void TRVXAccomScrollBox::DeleteAllFrames(bool iDeleteAccomObjects)
{
    // The list is copied and then cleared, so it is already empty while the frames are destroyed.
    const auto frames = FstrlFrames;
    FstrlFrames.clear();
    for (const auto& entry : frames) {
        if (iDeleteAccomObjects)
            entry.second->DeleteAccObject();
        delete entry.second;
    }
    // The signal is sent only when something was deleted.
    if (!frames.isEmpty())
        Q_EMIT FramesChanged();
}

void TRVXAccomScrollBox::Refresh()
{
    for (const auto& entry : std::as_const(FstrlFrames))
        entry.second->Refresh();
}

void TRVXAccomScrollBox::SetFocusToFirstFrame()
{
    if (TAccomDataFrame* first = GetFrame(0))
        first->FocusFrame();
}

int TRVXAccomScrollBox::DisplayHeightFor(int iRows, int iMin)
{
    // Worked: one row with iMin of -1 gives 90; five rows give 5 × kRowHeight + 62.
    if (iRows < 2)
        return iMin == -1 ? 90 : iMin;
    return iRows * RVXRowGeometry::kRowHeight + 62;
}

void TRVXAccomScrollBox::SetDisplayHeight(QWidget* iPanel, int iMin)
{
    iPanel->setFixedHeight(DisplayHeightFor(FrameCount(), iMin));
    iPanel->update();
}

void TRVXAccomScrollBox::FrameHasFocus(TAccomDataFrame* Sender)
{
    FFocusedFrameID = Sender->objectName();
}

void TRVXAccomScrollBox::MoveBetweenFrames(TAccomDataFrame* Sender, TAccDataFrameMoveDirection iDirection, int iEditTag)
{
    const int index = IndexOfFrame(Sender);
    if (index < 0)
        return;
    // Any direction other than fmdDown moves up.
    const int next = iDirection == fmdDown ? index + 1 : index - 1;
    if (TAccomDataFrame* target = GetFrame(next)) {
        target->SetFocusToEditByTag(iEditTag);
        // The section never scrolls itself: the screen's scrolling area brings the row into view.
        for (QWidget* outer = parentWidget(); outer; outer = outer->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(outer)) {
                area->ensureWidgetVisible(target, 0, RVXRowGeometry::kRowHeight);
                break;
            }
        }
    }
}

void TRVXAccomScrollBox::MoveFrame(TAccomDataFrame* iDragged, TAccomDataFrame* iTarget)
{
    const int from = IndexOfFrame(iDragged);
    const int to = IndexOfFrame(iTarget);
    // Unknown frames, or a drop onto the dragged row itself, change nothing.
    if (from < 0 || to < 0 || from == to)
        return;
    // The analysis moves the item to the target's index; the rows follow the same move, so the
    // screen, the arrow keys and the analysis keep one order.
    iDragged->MoveAccObjectTo(iTarget);
    // The list moves first, then the layout; both follow the same pattern. From 0 to 2, the list
    // [A,B,C] becomes [B,C,A], and removing A from the layout then inserting it at 2 gives
    // [B,C,A,stretch].
    FstrlFrames.move(from, to);
    fRowsLayout->removeWidget(iDragged);
    fRowsLayout->insertWidget(to, iDragged);
    Q_EMIT FramesChanged();
    if (fOnFramesMoved)
        fOnFramesMoved();
}
