/*
 * Shows the guide, a Markdown resource built into the program, in a dialog that deletes itself
 * when closed, and keeps the guide's pictures no wider than the page. The constructor loads the
 * guide and then watches the browser's viewport. Each viewport resize runs FitPictures.
 * FitPictures rescales every image from the original size held in the document's resources, so
 * repeated fits never compound.
 */
#include "shell/fmUserGuide.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// Outside any namespace: the resource's start-up function is global.
static void InitGuideResource()
{
    // A function-local static is initialised only once, so the resource is registered on the first
    // form, however many forms open later.
    static const bool done = [] {
        Q_INIT_RESOURCE(UserGuide);
        return true;
    }();
    Q_UNUSED(done);
}

TUserGuideForm::TUserGuideForm(QWidget* iParent) : QDialog(iParent), fBrowser(new QTextBrowser(this))
{
    InitGuideResource();
    setObjectName(QStringLiteral("UserGuideForm"));
    setWindowTitle(QStringLiteral("Shopwise User Guide"));
    // Together with the Close button's close(), this makes closing delete the dialog, so a caller
    // must not keep its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    fBrowser->setObjectName(QStringLiteral("txtGuide"));
    fBrowser->setOpenExternalLinks(true);
    fBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the text wraps and the pictures fit
    fBrowser->setSource(GuideAddress(), QTextDocument::MarkdownResource);
    layout->addWidget(fBrowser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(900, 760);
    fBrowser->viewport()->installEventFilter(this);
    // A first fit for the starting size: fFittedWidth starts at -1, so this runs whenever the
    // computed width is positive.
    FitPictures();
}

bool TUserGuideForm::eventFilter(QObject* iWatched, QEvent* iEvent)
{
    if (iWatched == fBrowser->viewport() && iEvent->type() == QEvent::Resize)
        FitPictures();
    // The base result is passed on, so the viewport still resizes and repaints as usual.
    return QDialog::eventFilter(iWatched, iEvent);
}

void TUserGuideForm::FitPictures()
{
    // Room is kept for a scroll bar that the fitted pictures may bring or take away.
    const int width = fBrowser->viewport()->width() - 2 * static_cast<int>(fBrowser->document()->documentMargin()) -
                      fBrowser->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    // An unchanged width skips the rewrite, so resizes that leave the usable width as it was do no
    // work.
    if (width <= 0 || width == fFittedWidth)
        return;
    fFittedWidth = width;
    QTextDocument* document = fBrowser->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            const QImage image = document->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
            if (image.isNull())
                continue;
            // The scale is capped at 1, so small pictures keep their size. At a width of 852, a
            // 1200×600 picture becomes 852×426, while a 500-pixel-wide one stays 500.
            const double scale = std::min(1.0, static_cast<double>(width) / image.width());
            picture.setWidth(image.width() * scale);
            picture.setHeight(image.height() * scale);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
        }
    }
    cursor.endEditBlock();
}

QUrl TUserGuideForm::GuideAddress()
{
    return QUrl(QStringLiteral("qrc:/guide/USER-GUIDE.md"));
}
