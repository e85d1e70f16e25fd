/*
 * Builds two worked examples of the same zoned analysis, one with the fit-out period left implicit
 * and one with it explicit, and shows them under a fixed text in a modal dialog. MakeFitOutExample
 * fills a temporary TRVXAccommodationList and copies the figures read back from it into a
 * TFitOutExample. TFitOutPicture keeps that copy and paints a still image of the incentive rows
 * from it with the current style, so no live editors exist. TExplainFitOutForm creates both
 * pictures once, in its constructor, so their figures stay fixed while the dialog is open.
 */
#include "calculator/frFitOutExplain.h"

#include "analysis/RVXAccommodation.h"
#include "desktop/RVXMainForm.h"
#include "objects/RVXDisplayFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Each entry becomes one line of the explanation. Entries are translated one by one and joined
// with newlines, so the break points are fixed here, and an empty entry gives a blank line between
// paragraphs.
const char* const kExplanation[] = {
    "For most cases where there is a rent free period, the industry standard is to assume 3 months is ",
    "already implicit and exclude it from the headline rent calculation.",
    "",
    "So, if the tenant receives 12 months rent free, you would just enter \"9\" into the rent free box. This ",
    "is the default for the calculator.",
    "",
    "In some cases however, you may wish to change this assumption - or make it clear on your ",
    "analysis that it has been included. In this case you should tick the box saying \"Explicit Fit Out ",
    "Period\". You can now adjust the Fit Out Allowance period. ",
    "",
    "In our example of 12 months rent free with 3 months assumed, you would now need to enter 12 in ",
    "the Rent Free box and 3 in the Fit Out Months box - both approaches will give you the same answer, ",
    "as you can see below.",
};

// Inputs of the worked example. The header's description of TFitOutExample quotes these numbers,
// so the two must change together.
constexpr double kExampleRentSay = 100000;
constexpr double kExampleZoneAArea = 1000;
constexpr int kExampleAmortisationMonths = 60;

// Geometry of the picture, in pixels.
constexpr int kPictureHeight = 248;
// Row height and the three columns. Labels end at 368, editors start 8 pixels later and are 72
// wide (376 to 448), and values start 8 pixels after that at 456 and are 104 wide, so the right
// edge of the block is at 560.
constexpr int kRowHeight = 24;
constexpr int kLabelRight = 368;
constexpr int kEditorLeft = 376;
constexpr int kEditorWidth = 72;
constexpr int kValueLeft = 456;
constexpr int kValueWidth = 104;

// The pattern allows up to two optional decimals.
QString Months(double iMonths)
{
    return FormatFloat(QStringLiteral("0.##"), iMonths);
}

QString Money(double iValue)
{
    return FormatCurrencyStyle(iValue, 0);
}

// Opens a QPainter on the widget and draws look-alike controls through the widget's own style, so
// the picture follows the running desktop theme. Because it opens a painter on the widget, it may
// only be created inside that widget's paintEvent.
class Painter
{
public:
    Painter(QWidget* iWidget) : fWidget(iWidget), fPainter(iWidget) {}

    // Font and pen are reset on every call because Box and CheckBox change them between calls.
    // Text is centred vertically in the rect whatever alignment is passed.
    void Label(const QRect& iRect, const QString& iText, Qt::Alignment iAlignment, bool iBold = false)
    {
        QFont font = fWidget->font();
        font.setBold(iBold);
        fPainter.setFont(font);
        fPainter.setPen(fWidget->palette().color(QPalette::WindowText));
        fPainter.drawText(iRect, iAlignment | Qt::AlignVCenter, iText);
    }

    // An edit box with its text; a read-only box has the face colour of the calculator's computed boxes.
    void Box(const QRect& iRect, const QString& iText, bool iEnabled, bool iReadOnly)
    {
        QStyleOptionFrame frame;
        frame.initFrom(fWidget);
        frame.rect = iRect;
        frame.lineWidth = fWidget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, fWidget);
        // Focus is cleared so no painted box looks focused, whatever the widget's own focus is.
        frame.state &= ~QStyle::State_HasFocus;
        frame.state.setFlag(QStyle::State_Enabled, iEnabled);
        frame.state.setFlag(QStyle::State_ReadOnly, iReadOnly);
        // A disabled box, such as the implicit example's fit-out months, takes the disabled colour
        // group, so both its frame and its text come out greyed.
        frame.palette.setCurrentColorGroup(iEnabled ? QPalette::Active : QPalette::Disabled);
        if (iReadOnly)
            frame.palette.setColor(QPalette::Base, fWidget->palette().color(QPalette::Button));
        fWidget->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &fPainter, fWidget);
        fPainter.setFont(fWidget->font());
        fPainter.setPen(frame.palette.color(iEnabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        // Text is right-aligned with 6 pixels of inset on each side.
        fPainter.drawText(iRect.adjusted(6, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, iText);
    }

    void CheckBox(const QRect& iRect, const QString& iText, bool iChecked)
    {
        QStyleOptionButton option;
        option.initFrom(fWidget);
        option.rect = iRect;
        option.text = iText;
        option.state &= ~QStyle::State_HasFocus;
        // State_On or State_Off is set explicitly, so the box is drawn checked or unchecked from
        // the example alone.
        option.state |= iChecked ? QStyle::State_On : QStyle::State_Off;
        fPainter.setFont(fWidget->font());
        fWidget->style()->drawControl(QStyle::CE_CheckBox, &option, &fPainter, fWidget);
    }

    // Draws a horizontal line in the palette's mid colour; the picture uses it to separate the
    // totals from the incentive rows.
    void Rule(int iY, int iLeft, int iRight)
    {
        fPainter.setPen(fWidget->palette().color(QPalette::Mid));
        fPainter.drawLine(iLeft, iY, iRight, iY);
    }

    // Exposes the painter for the translation and frame drawing that the helpers do not cover.
    QPainter& Raw() { return fPainter; }

private:
    QWidget* fWidget;
    QPainter fPainter;
};

} // namespace

// Builds a throwaway one-zone zoned analysis on the stack and reads back what it computes. Both
// branches enter the same 12 months of incentive. The implicit branch enters 9 months rent free
// and leaves the fit-out period unset. The explicit branch marks the fit-out period explicit and
// enters 12 and 3. All inputs, including the Rent Say, are set before any figure is read.
TFitOutExample MakeFitOutExample(bool iExplicit)
{
    TRVXAccommodationList analysis;
    analysis.SetAccommodationType(accZoned);
    TRVXZonedAccommodation* zoneA = analysis.AddGFAccommodation();
    zoneA->SetAccUnitName(QStringLiteral("Zone A"));
    zoneA->SetArea(kExampleZoneAArea);
    zoneA->SetDenominator(1);
    analysis.SetAmortisationPeriodInMonths(kExampleAmortisationMonths);
    if (iExplicit) {
        analysis.SetFitOutPeriodExplicit(true);
        analysis.SetRentFreePeriodInMonths(12);
        analysis.SetFitOutPeriodInMonths(3);
    } else {
        analysis.SetRentFreePeriodInMonths(9);
    }
    analysis.SetERVSay(kExampleRentSay);
    const TShopwiseRec rates = analysis.CalculateZoneARateFromTargetRent(kExampleRentSay, true);

    TFitOutExample example;
    example.Explicit = iExplicit;
    example.RentFreeMonths = analysis.RentFreePeriodInMonths();
    example.RentFreeValue = analysis.GetValueOfRentFreeDeductionFromRent(analysis.ERVSay());
    // Without an explicit period the calculator shows the assumed 3 months, greyed out.
    example.FitOutMonths = iExplicit ? analysis.FitOutPeriodInMonths() : 3;
    example.FitOutMonthsValue = analysis.GetValueOfFitOutRentFreeDeductionFromRent(analysis.ERVSay());
    example.FitOutAllowance = analysis.FitOutAllowanceCurrency();
    example.FitOutAllowanceValue = analysis.GetValueOfFitOutAllowance();
    example.CapitalContribution = analysis.CapitalContributionCurrency();
    example.CapitalContributionValue = analysis.GetValueOfCapitalContribution();
    example.NetEffectiveRent = analysis.GetTotalERVAndAdjustments();
    example.Total = analysis.GetTotalERVDeductionsAndAdjustments();
    example.RentSay = analysis.ERVSay();
    example.AmortisationMonths = analysis.AmortisationPeriodInMonths();
    example.ZoneARate = rates.ZoneAWithDeductions;
    example.ZoneARateNoIncentives = rates.ZoneAWithoutDeductions;
    return example;
}

// The picture has a fixed height and an expanding width. With WA_OpaquePaintEvent off, Qt fills
// the background first, which matters because paintEvent draws only the centred block and leaves
// the side margins unpainted.
TFitOutPicture::TFitOutPicture(const TFitOutExample& iExample, QWidget* iParent) : QWidget(iParent), fExample(iExample)
{
    setFixedHeight(kPictureHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize TFitOutPicture::sizeHint() const
{
    // 645 matches the dialog's fixed width.
    return {645, kPictureHeight};
}

void TFitOutPicture::paintEvent(QPaintEvent*)
{
    Painter paint(this);
    const TFitOutExample& e = fExample;
    // The block is 576 pixels wide (the value column's right edge at 560 plus 16). At the hint
    // width of 645 this gives (645 - 576) / 2 = 34. qMax keeps the offset at 0 when the widget is
    // narrower, so the block is then clipped on the right rather than the left.
    const int left = (width() - (kValueLeft + kValueWidth + 16)) / 2; // centre the block in the picture
    paint.Raw().translate(qMax(left, 0), 0);

    QStyleOptionFrame panel;
    panel.initFrom(this);
    // The frame runs from 4 to 572 across and from 4 to 244 down, leaving 4 pixels above and below
    // inside the 248-pixel picture.
    panel.rect = QRect(4, 4, kValueLeft + kValueWidth + 8, kPictureHeight - 8);
    panel.frameShape = QFrame::StyledPanel;
    panel.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &panel, &paint.Raw(), this);

    // Row i starts at 14 + 30 × i, so rows 0 to 6 start at 14, 44, 74, 104, 134, 164 and 194. The
    // labels span 150 to 368, which keeps them clear of the checkbox column on the left.
    auto row = [](int iIndex) { return 14 + iIndex * (kRowHeight + 6); };
    auto labelRect = [](int iY) { return QRect(150, iY, kLabelRight - 150, kRowHeight); };
    auto editor = [](int iY) { return QRect(kEditorLeft, iY, kEditorWidth, kRowHeight); };
    auto value = [](int iY) { return QRect(kValueLeft, iY, kValueWidth, kRowHeight); };

    // The left column shares rows 0 and 1 with the first two right-hand rows.
    paint.Label(QRect(16, row(0), 130, kRowHeight), tr("Incentives:"), Qt::AlignLeft, true);
    paint.CheckBox(QRect(16, row(1), 180, kRowHeight), tr("Explicit fit out period"), e.Explicit);

    paint.Label(labelRect(row(0)), tr("Net Effective Rent"), Qt::AlignRight);
    paint.Box(value(row(0)), Money(e.NetEffectiveRent), true, true);
    paint.Label(labelRect(row(1)), tr("Rent Free / Months"), Qt::AlignRight);
    paint.Box(editor(row(1)), Months(e.RentFreeMonths), true, false);
    paint.Box(value(row(1)), Money(e.RentFreeValue), true, true);
    paint.Label(labelRect(row(2)), tr("Fit Out / Months"), Qt::AlignRight);
    // This editor is enabled only when Explicit is set, so the implicit example's assumed 3 months
    // shows greyed.
    paint.Box(editor(row(2)), Months(e.FitOutMonths), e.Explicit, false);
    paint.Box(value(row(2)), Money(e.FitOutMonthsValue), true, true);
    paint.Label(labelRect(row(3)), tr("Fit Out / £"), Qt::AlignRight);
    paint.Box(editor(row(3)), Months(e.FitOutAllowance), true, false);
    paint.Box(value(row(3)), Money(e.FitOutAllowanceValue), true, true);
    paint.Label(labelRect(row(4)), tr("Capital Contribution / £"), Qt::AlignRight);
    paint.Box(editor(row(4)), Months(e.CapitalContribution), true, false);
    paint.Box(value(row(4)), Money(e.CapitalContributionValue), true, true);

    // The amortisation row has an editor but no value box; the word "months" fills the value
    // column instead.
    const int amortisationY = row(5);
    paint.Label(QRect(150, amortisationY, kLabelRight - 150, kRowHeight), tr("Amortise incentives over"),
                Qt::AlignRight);
    paint.Box(editor(amortisationY), QString::number(e.AmortisationMonths), true, false);
    paint.Label(value(amortisationY), tr("months"), Qt::AlignLeft);

    // The totals start 8 pixels below row 6, at 202. The rule is drawn at row 6's own top, 194,
    // which leaves the gap above it. The totals row ends at 226, inside the panel's bottom edge at
    // 244.
    const int totalsY = row(6) + 8;
    paint.Rule(totalsY - 8, 8, kValueLeft + kValueWidth + 8);
    paint.Label(QRect(16, totalsY, 40, kRowHeight), tr("Total"), Qt::AlignLeft);
    paint.Box(QRect(56, totalsY, 96, kRowHeight), Money(e.Total), true, true);
    paint.Label(QRect(164, totalsY, 64, kRowHeight), tr("Rent Say"), Qt::AlignLeft);
    paint.Box(QRect(228, totalsY, 96, kRowHeight), Money(e.RentSay), true, false);
    // The Zone A rates pass 2 to FormatCurrencyStyle where Money passes 0. The rate before
    // incentives follows in brackets.
    paint.Label(QRect(336, totalsY, 224, kRowHeight),
                FormatCurrencyStyle(e.ZoneARate, 2) + " (without incentives " +
                    FormatCurrencyStyle(e.ZoneARateNoIncentives, 2) + ")",
                Qt::AlignLeft, true);
}

// Members are initialised in their declaration order in the header, which this list follows, and
// each picture computes its example here, once. btnOK is created without a parent and is
// reparented when the footer layout takes it.
TExplainFitOutForm::TExplainFitOutForm(QWidget* iParent)
    : QDialog(iParent), memExplanation(new QTextEdit(this)),
      lblImplicit(new QLabel(tr("Implicit 3 months - default"), this)),
      imgImplicit(new TFitOutPicture(MakeFitOutExample(false), this)),
      lblExplicit(new QLabel(tr("Explicit 3 months"), this)),
      imgExplicit(new TFitOutPicture(MakeFitOutExample(true), this)), btnOK(new QPushButton(tr("OK")))
{
    setObjectName(QStringLiteral("ExplainFitOutForm"));
    setWindowTitle(tr("Rent Free and Fit Out Allowances Explained"));
    // 645 is the picture's hint width. Of the 830-pixel height, the top margin, the text and the
    // two pictures take 8 + 230 + 496 = 734 pixels. The two captions and the footer share the
    // rest, and the stretch absorbs any surplus.
    setFixedSize(645, 830);

    QStringList lines;
    for (const char* line : kExplanation)
        lines << tr(line);
    memExplanation->setObjectName(QStringLiteral("memExplanation"));
    memExplanation->setReadOnly(true);
    memExplanation->setFrameShape(QFrame::NoFrame);
    // With no frame and a viewport that does not fill its background, the text reads as part of
    // the dialog rather than as an edit box.
    memExplanation->viewport()->setAutoFillBackground(false);
    memExplanation->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    memExplanation->setPlainText(lines.join(u'\n'));
    memExplanation->setFixedHeight(230);

    // Both captions get the same bold font and margins.
    for (QLabel* label : {lblImplicit, lblExplicit}) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setContentsMargins(12, 4, 12, 4);
    }
    lblImplicit->setObjectName(QStringLiteral("lblImplicit"));
    lblExplicit->setObjectName(QStringLiteral("lblExplicit"));
    imgImplicit->setObjectName(QStringLiteral("imgImplicit"));
    imgExplicit->setObjectName(QStringLiteral("imgExplicit"));

    auto* pnlFooter = new QFrame(this);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    auto* footerLayout = new QHBoxLayout(pnlFooter);
    footerLayout->setContentsMargins(12, 6, 12, 10);
    footerLayout->addStretch();
    footerLayout->addWidget(btnOK);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memExplanation);
    layout->addWidget(lblImplicit);
    layout->addWidget(imgImplicit);
    layout->addWidget(lblExplicit);
    layout->addWidget(imgExplicit);
    layout->addStretch();
    layout->addWidget(pnlFooter);

    connect(btnOK, &QPushButton::clicked, this, &TExplainFitOutForm::btnOKClick);
}

// Runs the dialog modally on the stack. It returns only after OK or a close, and the form is
// destroyed on return.
void TExplainFitOutForm::ShowExplanation()
{
    TExplainFitOutForm form;
    TakeMainFormLook(&form, false);
    form.exec();
}

void TExplainFitOutForm::showEvent(QShowEvent* iEvent)
{
    // Centring runs after the base class has shown the dialog, on every show.
    QDialog::showEvent(iEvent);
    CentreOnScreen(this);
}

void TExplainFitOutForm::btnOKClick()
{
    // OK only accepts; the dialog gives the caller no result to read.
    accept();
}
