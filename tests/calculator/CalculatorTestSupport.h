#pragma once

// Helpers of the calculator screen tests: finding controls by name; typing and clicking like a user are
// in support/RVXUserInput.h.

#include "calculator/RVXAccomScrollBox.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"
#include "support/RVXAnalysisBuilders.h"
#include "support/RVXFindNamed.h"
#include "support/RVXShownWidgets.h"
#include "support/RVXUserInput.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

inline TAccomDataFrame* Row(const QObject* iFrame, const QString& iBoxName, int iIndex)
{
    auto* box = FindNamed<TRVXAccomScrollBox>(iFrame, iBoxName);
    return box ? box->GetFrame(iIndex) : nullptr;
}
