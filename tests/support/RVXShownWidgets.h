#pragma once

// Widgets shown for a test as a user sees them: sized, shown, and active before the test goes on.

#include <QSize>
#include <QTest>
#include <QWidget>

inline bool ShowActive(QWidget& ioWidget, QSize iSize = QSize(1100, 900))
{
    ioWidget.resize(iSize);
    ioWidget.show();
    return QTest::qWaitForWindowActive(&ioWidget);
}
