#pragma once

// The row container of one section of the calculator screen: it holds the section's row editors in
// order, remembers which row had the focus last, moves the focus between rows and deletes rows.

#include "calculator/frAccomDataFrame.h"

#include <QList>
#include <QPair>
#include <QScrollArea>

#include <functional>

class QVBoxLayout;

class TRVXAccomScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TRVXAccomScrollBox(QWidget* iParent = nullptr);
    ~TRVXAccomScrollBox() override;

    // Places the row below the others; the container owns it from now on.
    void AddFrame(TAccomDataFrame* iFrame);
    int FrameCount() const { return static_cast<int>(FstrlFrames.size()); }
    TAccomDataFrame* GetFrame(int iIndex) const;
    int IndexOfFrame(const TAccomDataFrame* iFrame) const;
    // Deletes a row and its item; with the warning only after the user said Yes. True when deleted.
    bool DeleteFrame(int iIndex, bool iShowWarning);
    // Deletes, after confirmation, the row that last had the focus, or the last row.
    bool DeleteFocusedFrame();
    // Deletes the only row, without asking, when it is blank. True when deleted.
    bool DeleteFrameIfOnlyOneAndBlank();
    void DeleteAllFrames(bool iDeleteAccomObjects);
    // Shows every row's computed values again.
    void Refresh();
    void SetFocusToFirstFrame();
    // Sizes the section panel: iMin (90 for -1) below two rows, else rows x 28 + 62.
    void SetDisplayHeight(QWidget* iPanel, int iMin);
    static int DisplayHeightFor(int iRows, int iMin);

    // Moves a dropped row to the target row's place, in the analysis's list and on screen alike.
    void MoveFrame(TAccomDataFrame* iDragged, TAccomDataFrame* iTarget);

    QString FocusedFrameID() const { return FFocusedFrameID; }
    // Runs after a row was dropped on another and the rows reordered.
    void SetOnFramesMoved(std::function<void()> iHandler) { fOnFramesMoved = std::move(iHandler); }

Q_SIGNALS:
    // A row was added, deleted or moved.
    void FramesChanged();

private:
    void FrameHasFocus(TAccomDataFrame* Sender);
    void MoveBetweenFrames(TAccomDataFrame* Sender, TAccDataFrameMoveDirection iDirection, int iEditTag);

    QList<QPair<QString, TAccomDataFrame*>> FstrlFrames; // in screen order; owns the rows
    QString FFocusedFrameID;
    QWidget* fRows;
    QVBoxLayout* fRowsLayout;
    std::function<void()> fOnFramesMoved;
};
