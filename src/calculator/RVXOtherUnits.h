#pragma once

// The "both units" view of the calculator: beside a figure in the analysis's unit, the same in the
// other unit (square metres for an imperial analysis, square feet for a metric one), as a small grey
// label.

#include <QString>

class QLabel;
class QWidget;

// "37.2 m²" over "£538.20/m²": the area, and the rent per unit of area when there are both, in the unit
// the analysis does not use.
QString OtherUnitsText(double iArea, double iRent, bool iMetric);
// A small grey label for the text, hidden until the view is chosen.
QLabel* MakeOtherUnitsLabel(QWidget* iParent, const char* iName);
// Shows or hides a row's label "lblOtherUnits", made on first showing just after the row's name; true
// when the row has the label, which then wants its text.
bool ShowRowOtherUnits(QWidget* iRow, QLabel*& ioLabel, bool iShown);
