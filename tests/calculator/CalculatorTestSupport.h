#pragma once

// Helpers of the calculator screen tests: finding controls by name and typing like a user.

#include "calculator/RVXAccomScrollBox.h"
#include "calculator/RVXNumberEditors.h"
#include "calculator/frAccomDataFrame.h"
#include "support/RVXAnalysisBuilders.h"
#include "support/RVXShownWidgets.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

template <class T> T* Find(const QObject* iParent, const QString& iName)
{
    T* child = iParent->findChild<T*>(iName);
    if (!child)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(iName));
    return child;
}

inline TAccomDataFrame* Row(const QObject* iFrame, const QString& iBoxName, int iIndex)
{
    auto* box = Find<TRVXAccomScrollBox>(iFrame, iBoxName);
    return box ? box->GetFrame(iIndex) : nullptr;
}

// Focuses the box, selects what it shows and types over it, as a user replacing a value does.
inline void TypeOver(QWidget* iBox, const QString& iText)
{
    iBox->setFocus(Qt::MouseFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(iBox))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(iBox); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(iBox))
        line->selectAll();
    QTest::keyClicks(iBox, iText);
}

// Pastes a text from the clipboard over what the box shows (Ctrl+V).
inline void PasteOver(QWidget* iBox, const QString& iText)
{
    QGuiApplication::clipboard()->setText(iText);
    iBox->setFocus(Qt::MouseFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(iBox))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(iBox))
        line->selectAll();
    QTest::keyClick(iBox, Qt::Key_V, Qt::ControlModifier);
}
