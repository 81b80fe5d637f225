#include "StatusBar.h"

#include "Application.h"
#include "ui_StatusBar.h"

#include <QTimer>

// The totals are 32-bit counters that wrap after 4 GiB: they are added and subtracted as
// unsigned numbers (no signed overflow) and shown unsigned, so a rate stays right across
// the wrap.
static qint32 addWrapping(qint32 total, int bytes)
{
    return qint32(quint32(total) + quint32(bytes));
}

static quint32 difference(qint32 now, qint32 before)
{
    return quint32(now) - quint32(before);
}

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::StatusBar)
    , timer(new QTimer(this))
    , messageTimer(new QTimer(this))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->msg->setText(Application::legalNotice());
    ui->buildTime->setText(QStringLiteral("%1 %2").arg(QCoreApplication::applicationVersion(),
                                                        Application::buildDate()));
    connect(timer, &QTimer::timeout, this, &StatusBar::slotUpdateSpeed);
    timer->start(1000);
    messageTimer->setSingleShot(true);
    messageTimer->setInterval(10000);
    connect(messageTimer, &QTimer::timeout, this, [this] { ui->msg->setText(Application::legalNotice()); });
}

void StatusBar::showMessage(const QString &text)
{
    ui->msg->setText(text);
    messageTimer->start();
}

StatusBar::~StatusBar()
{
    delete ui;
}

void StatusBar::slotPortNameChanged(const QString &com)
{
    ui->portName->setText(com);
}

void StatusBar::slotSerialRawData(const SerialData &sd)
{
    if (sd.direction == SerialData::Received)
        receivedTotal = addWrapping(receivedTotal, sd.data.size());
    else if (sd.direction == SerialData::Sent)
        sentTotal = addWrapping(sentTotal, sd.data.size());
    showTotals();
    // The rates tick again from the first traffic after a quiet second.
    if (!timer->isActive())
        timer->start();
}

void StatusBar::slotUpdateSpeed()
{
    const quint32 received = difference(receivedTotal, receivedAtUpdate);
    const quint32 sent = difference(sentTotal, sentAtUpdate);
    ui->receiveSpeed->setText(tr("R速度:%1B/s").arg(received));
    ui->sendSpeed->setText(tr("S速度:%1B/s").arg(sent));
    receivedAtUpdate = receivedTotal;
    sentAtUpdate = sentTotal;
    // Both rates read 0 now and stay so until traffic comes: an idle window need not wake.
    if (received == 0 && sent == 0)
        timer->stop();
}

void StatusBar::slotClear()
{
    receivedTotal = receivedAtUpdate = sentTotal = sentAtUpdate = 0;
    showTotals();
    ui->receiveSpeed->setText(tr("R速度:0B/s"));
    ui->sendSpeed->setText(tr("S速度:0B/s"));
}

void StatusBar::showTotals()
{
    ui->receive->setText(QStringLiteral("R:%1").arg(quint32(receivedTotal)));
    ui->send->setText(QStringLiteral("S:%1").arg(quint32(sentTotal)));
}
