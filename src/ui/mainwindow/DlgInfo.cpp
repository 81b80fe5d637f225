#include "DlgInfo.h"

#include "Application.h"
#include "ui_DlgInfo.h"

#include <QIcon>
#include <QLayout>
#include <QPixmap>

DlgInfo::DlgInfo(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgInfo)
{
    ui->setupUi(centerWidget());
    setTitle(tr("关于"));

    // Through QIcon the picture is scaled for the screen's density, sharp on a 2x screen.
    const QPixmap logo = QIcon(QStringLiteral(":/logo_256.argb")).pixmap(32, 32);
    if (!logo.isNull())
        ui->icon->setPixmap(logo);
    else
        ui->icon->clear();

    ui->labelVersion->setText(tr("%1 %2\nBuild on %3")
                                  .arg(QCoreApplication::applicationName(),
                                       QCoreApplication::applicationVersion(),
                                       Application::buildDate()));

    // Contacts come from settings.ini; a line without a value is left out.
    const AppCore *core = AppCore::instance();
    const QString telephone = core ? core->value(AppCore::TelephoneKey).toString().trimmed() : QString();
    const QString home = core ? core->value(AppCore::HomePageKey).toString().trimmed() : QString();
    QString html;
    if (!telephone.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(tr("电话：%1").arg(telephone.toHtmlEscaped()));
    if (!home.isEmpty()) {
        const QString link = QStringLiteral("<a href=\"%1\" style=\"color:#709918; text-decoration:none; "
                                            "font-weight:600;\">%1</a>")
                                 .arg(home.toHtmlEscaped());
        html += QStringLiteral("<p>%1</p>").arg(tr("主页：%1").arg(link));
    }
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
