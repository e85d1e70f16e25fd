#pragma once

// Sizes and helpers shared by the construction of the calculator screen (frShopwiseLayout.cpp) and the
// code that lays its sections out and refreshes them (frShopwise.cpp).

#include "calculator/frAccomDataFrame.h"
#include "objects/RVXDisplayFormat.h"

#include <QPalette>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TRVXDisplayBox;

namespace RVXCalcLayout {

using namespace RVXRowGeometry;

constexpr int kLeftWidth = 224;   // the strip left of the rows: buttons and the rate box
constexpr int kHeaderHeight = 26; // the section's caption and column heads
constexpr int kFooterHeight = 30; // the section's totals
constexpr int kSectionBottom = 6; // header + footer + bottom = the 62 pixels around the rows
constexpr int kSectionMaxWidth = 1180;
constexpr int kSectionMinWidth = 900;
constexpr int kEditorWidth = 100;   // the incentive editors, left of the value column
constexpr int kFlashInterval = 400; // ms between the colour steps of the rate editor's flash
constexpr int kFlashSteps = 6;
constexpr int kSensitivityDelay = 150; // ms after the last change before the sensitivity strip follows

// The colour a button of the frame takes while the mouse is over it: two thirds face, one third highlight.
inline QColor HoverColour(const QPalette& iPalette)
{
    const QColor face = iPalette.color(QPalette::Button);
    const QColor highlight = iPalette.color(QPalette::Highlight);
    const auto mix = [](int a, int b) { return (a * 65 + b * 35) / 100; };
    return QColor(mix(face.red(), highlight.red()), mix(face.green(), highlight.green()),
                  mix(face.blue(), highlight.blue()));
}

// The calculator's labels, text buttons and total boxes (a value column wide), named for the tests.
QLabel* MakeLabel(QWidget* iParent, const QString& iText, const char* iName = nullptr);
QToolButton* MakeButton(QWidget* iParent, const char* iName, const QString& iCaption, const QString& iHint = {});
TRVXDisplayBox* MakeTotalBox(QWidget* iParent, const char* iName);
// The layout of a panel under the sections: a sunken rule across its top, then what the caller adds.
QVBoxLayout* MakeRuledPanelLayout(QFrame* ioPanel);

// A sum of money as the calculator's totals show it: pounds, no pence.
inline QString Money(double iValue)
{
    return FormatCurrencyStyle(iValue, 0);
}

} // namespace RVXCalcLayout
