/*
 * A pale yellow notice with a word-wrapped reason and a close button. It starts hidden, and
 * ShowFor shows it only when LargeShopReason gives a reason. Closing it sets fClosed, which keeps
 * ShowFor hiding it until Reopen clears the flag.
 */
#include "calculator/frLargeShopNotice.h"

#include "analytics/RVXShopChecks.h"
#include "calculator/frShopwiseLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolButton>

using namespace RVXCalcLayout;

TLargeShopNotice::TLargeShopNotice(QWidget* iParent) : QFrame(iParent)
{
    setObjectName(QStringLiteral("pnlLargeShop"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // Own light background and dark text, so the notice stands apart from the sections.
    colours.setColor(QPalette::Window, QColor(255, 248, 214));
    colours.setColor(QPalette::WindowText, QColor(90, 70, 0));
    setPalette(colours);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 2, 2);
    lblLargeShop = MakeLabel(this, QString(), "lblLargeShop");
    lblLargeShop->setWordWrap(true);
    btnCloseLargeShop =
        MakeButton(this, "btnCloseLargeShop", QStringLiteral("\u00d7"), QStringLiteral("Hide this notice"));
    btnCloseLargeShop->setAutoRaise(true);
    layout->addWidget(lblLargeShop, 1);
    layout->addWidget(btnCloseLargeShop);
    // Hidden until ShowFor finds a reason.
    hide();
    connect(btnCloseLargeShop, &QToolButton::clicked, this, [this] {
        fClosed = true;
        hide();
    });
}

void TLargeShopNotice::ShowFor(const TRVXAccommodationList* iAnalysis)
{
    // An empty reason hides the notice and leaves the old text in the label, where it is never
    // seen.
    const QString reason = iAnalysis && !fClosed ? LargeShopReason(*iAnalysis) : QString();
    if (!reason.isEmpty())
        lblLargeShop->setText(reason);
    setVisible(!reason.isEmpty());
}
