#include "RVXWindowShot.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>

bool SaveWindowShot(QWidget* iWindow, const QString& iFile)
{
    // The frame extents can arrive after the window shows: a margin keeps the title bar in the picture.
    const QRect frame = iWindow->frameGeometry().adjusted(-2, -2, 2, 2);
    const QPixmap screen = iWindow->screen()->grabWindow(0);
    // The grab is in device pixels; the geometry in device-independent ones (QT_SCALE_FACTOR).
    const qreal ratio = screen.devicePixelRatio();
    const QPixmap shot = screen.copy(QRect(frame.topLeft() * ratio, frame.size() * ratio));
    const bool saved = shot.save(iFile);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(iFile));
    return saved;
}
