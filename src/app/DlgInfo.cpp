/*
 * Fills the about dialog once, in its constructor: logo, version with build date, and contact text
 * with the legal notice. The content goes into the central widget of the frameless base, and the
 * size is computed last because it depends on the finished text.
 */
#include "DlgInfo.h"

#include "Application.h"
#include "ui_DlgInfo.h"

#include <QLayout>
#include <QPixmap>

static const char Telephone[] = "000-0000-0000";
static const char HomePage[] = "https://www.example.com";

DlgInfo::DlgInfo(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgInfo)
{
    ui->setupUi(centerWidget());
    setTitle(QStringLiteral("关于"));

    const QPixmap logo(QStringLiteral(":/logo_256.png"));
    // A missing resource gives a null pixmap; the label is then emptied.
    if (!logo.isNull())
        ui->icon->setPixmap(logo.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        ui->icon->clear();

    ui->labelVersion->setText(QStringLiteral("%1 %2\nBuild on %3")
                                  .arg(QCoreApplication::applicationName(),
                                       QCoreApplication::applicationVersion(),
                                       Application::buildDate()));

    // Used as both link target and visible text, so it is escaped for HTML in both places below.
    const QString home = QString::fromLatin1(HomePage);
    ui->text->setText(
        QStringLiteral("<p>电话：%1</p>"
                       "<p>主页：<a href=\"%2\" style=\"color:#709918; text-decoration:none; "
                       "font-weight:600;\">%3</a></p>"
                       "<p>%4</p>")
            .arg(QString::fromLatin1(Telephone), home.toHtmlEscaped(), home.toHtmlEscaped(),
                 Application::legalNotice().toHtmlEscaped()));

    // 300 x 180, taller when the wrapped notice needs more room (it would be cut off otherwise).
    resize(300, qMax(180, layout()->heightForWidth(300)));

    connect(ui->confirm, &QPushButton::clicked, this, &QWidget::close);
}

DlgInfo::~DlgInfo()
{
    // The generated ui object is no QWidget child, so Qt's parent ownership doesn't free it.
    delete ui;
}
