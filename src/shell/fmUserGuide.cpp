#include "shell/fmUserGuide.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Outside any namespace: the resource's start-up function is global.
static void InitGuideResource()
{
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
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    fBrowser->setObjectName(QStringLiteral("txtGuide"));
    fBrowser->setOpenExternalLinks(true);
    fBrowser->setSource(GuideAddress(), QTextDocument::MarkdownResource);
    layout->addWidget(fBrowser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(900, 760);
}

QUrl TUserGuideForm::GuideAddress()
{
    return QUrl(QStringLiteral("qrc:/guide/USER-GUIDE.md"));
}
