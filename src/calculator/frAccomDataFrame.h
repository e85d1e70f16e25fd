#pragma once

// The base of every row editor of the calculator screen: a one-line frame bound to one item of the
// analysis, with focus reporting, arrow-key moves between rows and reordering by drag and drop.

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class TAccomDataFrame;
class TRVXChoiceEdit;
class TRVXSpinEdit;

enum TAccDataFrameMoveDirection
{
    fmdUp,
    fmdDown
};

using TAccDataFrameNotifyEvent = std::function<void(TAccomDataFrame* Sender)>;
using TAccDataFrameMoveBetweenFramesEvent =
    std::function<void(TAccomDataFrame* Sender, TAccDataFrameMoveDirection iDirection, int iEditTag)>;
using TAccDataFrameDropEvent = std::function<void(TAccomDataFrame* iDragged, TAccomDataFrame* iTarget)>;

// The cells of a row: a stretching first cell (the name), then cells of fixed widths, the last of
// which is the rent or value column. Section heads and footers use the same layout, so that they
// line up with the rows beneath them.
namespace RVXRowGeometry {
constexpr int kRowHeight = 28;
constexpr int kCellSpacing = 6;
constexpr int kMarginLeft = 4;
constexpr int kMarginRight = 8;
constexpr int kValueWidth = 100; // the rent or value column, the last of every row
constexpr int kAreaWidth = 90;
constexpr int kNameMinWidth = 100; // the stretching first cell
constexpr int kGripWidth = 12;     // a row's left margin, where it is taken to be dragged

QHBoxLayout* MakeCellLayout(QWidget* iStrip, int iVerticalMargin = 2);
// The cells of a row, with room at the left for its drag grip.
QHBoxLayout* MakeRowCellLayout(QWidget* iRow);
void AddCell(QHBoxLayout* ioLayout, QWidget* iCell, int iWidth);
void AddStretchCell(QHBoxLayout* ioLayout, QWidget* iCell);
// A text box with a drop-down of choices shared by every row of a kind; names complete as typed.
TRVXChoiceEdit* MakeChoiceEdit(QWidget* iParent, const char* iName, const QStringList& iChoices, bool iAutoComplete);
// A choice list as a model shared by every drop-down of a kind (one model, not one per row).
QAbstractItemModel* SharedChoices(const QString& iListKey, const QStringList& iChoices);
QLabel* MakeCellLabel(QWidget* iParent, const QString& iText, const char* iName);
// Truncates toward zero to a number of decimals, after absorbing the representation error of the
// product (100 x 10.7639 is 1076.3899999999999 in binary and must give 1076.39).
double TruncateToDecimals(double iValue, int iDecimals);
} // namespace RVXRowGeometry

// The unit conversions offered on the area box of zone and ancillary rows.
namespace RVXAreaConversion {
// The row boxes convert with the four-decimal factor surveyors use on site, not the exact 10.7639104.
constexpr double kOnSiteSquareFeetPerSquareMetre = 10.7639;
// An area in square metres in square feet, and the reverse, truncated (not rounded) to 2 decimals.
double SqmToSqft(double iArea);
double SqftToSqm(double iArea);
// Offers both conversions on the area box; the chosen one is put into the box, which stores it.
void AddConversionMenu(TRVXSpinEdit* ioArea);
} // namespace RVXAreaConversion

// A number shown in a text box together with the exact value it stands for: while the text is the
// one shown, the exact value is read back, so a weighting of 1.25 shown as "1.3" is not rounded by
// an edit elsewhere in the row.
struct TRVXShownNumber
{
    QString Text;
    double Value = 0;
    double Read(const QString& iText) const;
};

class TAccomDataFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TAccomDataFrame(QWidget* iParent = nullptr);
    ~TAccomDataFrame() override;

    // Shows the item's computed values again after the analysis changed (the base does nothing).
    virtual void Refresh();
    // Removes the bound item from the analysis.
    virtual void DeleteAccObject() = 0;
    virtual bool IsBlankFrame() const = 0;
    // The text that names the row in messages.
    virtual QString AccObjectName() const = 0;

    // Rows of the same non-empty kind take each other's drops; an empty kind cannot be reordered.
    virtual QString DragKind() const { return {}; }
    // Moves the bound item to the place of the target row's item in the analysis's list.
    virtual void MoveAccObjectTo(TAccomDataFrame* iTarget);

    // Puts the focus into the row: its first editor unless the kind says otherwise.
    virtual void FocusFrame();
    // Rows of a kind that can be reordered show a grip and an open hand over their background.
    void ShowDragGrip();
    // Focuses the first editor carrying the tag.
    void SetFocusToEditByTag(int iTag);
    int CurrentTag() const { return fCurrentTag; }
    bool TakesArrowKeys() const { return fTakesArrowKeys; }

    const TAccDataFrameNotifyEvent& OnFrameHasFocus() const { return FOnFrameHasFocus; }
    void SetOnFrameHasFocus(TAccDataFrameNotifyEvent iHandler) { FOnFrameHasFocus = std::move(iHandler); }
    void SetOnMoveBetweenFrames(TAccDataFrameMoveBetweenFramesEvent iHandler)
    {
        fOnMoveBetweenFrames = std::move(iHandler);
    }
    void SetOnDropFrame(TAccDataFrameDropEvent iHandler) { fOnDropFrame = std::move(iHandler); }

protected:
    // Hooks an editor (again, after its inner widgets changed) into the row's focus handling; a non-zero
    // tag makes it take the arrow keys.
    void AddEditor(QWidget* iEditor, int iTag = 0);
    void OnControlFocusChanged(QWidget* iEditor, bool iFocusIn);
    // Marks a box of the row as wrong (red text, the hint as its tooltip); an empty hint clears the mark.
    static void MarkProblem(QWidget* ioBox, const QString& iHint);
    // The hint of an area below 0, and of an A/x weighting of 0, for the rows that have them.
    static QString NegativeAreaHint();
    static QString NoWeightingHint();
    QWidget* EditorOf(QObject* iObject) const;

    bool eventFilter(QObject* iWatched, QEvent* iEvent) override;
    void paintEvent(QPaintEvent* iEvent) override;
    void mousePressEvent(QMouseEvent* iEvent) override;
    void mouseMoveEvent(QMouseEvent* iEvent) override;
    void dragEnterEvent(QDragEnterEvent* iEvent) override;
    void dragMoveEvent(QDragMoveEvent* iEvent) override;
    void dropEvent(QDropEvent* iEvent) override;

    bool FUpdatingObject = false; // the row is writing into its item
    bool FUpdatingFrame = false;  // the row is copying its item into its editors
    int fCurrentTag = 0;          // the column the arrow keys keep to

private:
    struct TEditor
    {
        QWidget* Widget;
        int Tag;
    };

    void TakeArrowKeys(bool iTake);
    bool AcceptsDropFrom(const QObject* iSource) const;

    TAccDataFrameNotifyEvent FOnFrameHasFocus;
    TAccDataFrameMoveBetweenFramesEvent fOnMoveBetweenFrames;
    TAccDataFrameDropEvent fOnDropFrame;
    QList<TEditor> fEditors;
    bool fTakesArrowKeys = false; // installed as the application's event filter
    QPoint fDragStart;
    bool fDragArmed = false;
};
