#include "DlgInfo.h"

#include "Application.h"
#include "ui_DlgInfo.h"

#include <QLayout>
#include <QPixmap>

DlgInfo::DlgInfo(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgInfo)
{
    ui->setupUi(centerWidget());
    setTitle(QStringLiteral("关于"));

    const QPixmap logo(QStringLiteral(":/logo_256.argb"));
    if (!logo.isNull())
        ui->icon->setPixmap(logo.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        ui->icon->clear();

    ui->labelVersion->setText(QStringLiteral("%1 %2\nBuild on %3")
                                  .arg(QCoreApplication::applicationName(),
                                       QCoreApplication::applicationVersion(),
                                       Application::buildDate()));

    // Contacts come from settings.ini; a line without a value is left out.
    const AppCore *core = AppCore::instance();
    const QString telephone = core ? core->value(AppCore::TelephoneKey).toString().trimmed() : QString();
    const QString home = core ? core->value(AppCore::HomePageKey).toString().trimmed() : QString();
    QString html;
    if (!telephone.isEmpty())
        html += QStringLiteral("<p>电话：%1</p>").arg(telephone.toHtmlEscaped());
    if (!home.isEmpty())
        html += QStringLiteral("<p>主页：<a href=\"%1\" style=\"color:#709918; text-decoration:none; "
                               "font-weight:600;\">%1</a></p>")
                    .arg(home.toHtmlEscaped());
    html += QStringLiteral("<p>%1</p>").arg(Application::legalNotice().toHtmlEscaped());
    ui->text->setText(html);

    // 300 x 180, taller when the wrapped notice needs more room (it would be cut off otherwise).
    resize(300, qMax(180, layout()->heightForWidth(300)));

    connect(ui->confirm, &QPushButton::clicked, this, &QWidget::close);
}

DlgInfo::~DlgInfo()
{
    delete ui;
}
