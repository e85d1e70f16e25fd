#pragma once

// Helpers shared by the construction of the main window (fmShopwiseLayout.cpp) and the rest of it.

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace RVXShellLayout {

inline void SetRole(QWidget* ioWidget, QPalette::ColorRole iRole, const QColor& iColour)
{
    QPalette palette = ioWidget->palette();
    palette.setColor(iRole, iColour);
    ioWidget->setPalette(palette);
}

inline QLabel* MakeLabel(const QString& iText, QWidget* iParent, const char* iName = nullptr)
{
    auto* label = new QLabel(iText, iParent);
    if (iName)
        label->setObjectName(QLatin1String(iName));
    return label;
}

} // namespace RVXShellLayout
