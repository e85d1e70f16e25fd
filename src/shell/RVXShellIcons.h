#pragma once

#include <QIcon>
#include <QPixmap>

// The main window's pictures, drawn so that they stay sharp at any scaling: the tool bar's commands and
// the product logo.
enum class TShellIcon
{
    Wizard,
    NewAnalysis,
    Open,
    Save,
    SaveAs,
    PrintPreview,
    BackToRecord,
    Excel,
    Email,
    Phone,
    ImportToED,
    Close,
    Calculations
};

QIcon ShellIcon(TShellIcon iIcon);
// The product logo: a shop front under a striped awning, iSize pixels square.
QPixmap ShopwiseLogo(int iSize, qreal iDevicePixelRatio = 1.0);
QIcon ShopwiseAppIcon();
