#include "CommandExchange.h"

#include "DeviceErrors.h"
#include "MSerial.h"

#include <QEventLoop>

CommandExchange::CommandExchange(MSerial *port, QObject *parent)
    : QObject(parent), serial(port)
{
    connect(serial, &MSerial::serialFrame, this, &CommandExchange::onFrame);
    connect(serial, &MSerial::serialTimeout, this, &CommandExchange::onTimeout);
    connect(serial, &MSerial::serialError, this, [this](const QString &text) { fail(text); });
}

bool CommandExchange::isReplyTo(const FrameProtocal &request, const FrameProtocal &candidate)
{
    return request.cmd == candidate.cmd && request.firstAddress() == candidate.firstAddress();
}

QString CommandExchange::timeoutText(int cmd)
{
    return QStringLiteral("命令%1超时！").arg(commandName(cmd));
}

void CommandExchange::start(const QList<FrameProtocal> &list, int timeout)
{
    requests = list;
    answers.clear();
    errorText.clear();
    timeoutMs = timeout;
    current = -1;
    running = true;
    sendNext();
}

int CommandExchange::run(const QList<FrameProtocal> &list, int timeout)
{
    QEventLoop loop;
    int status = -1;
    const QMetaObject::Connection done = connect(this, &CommandExchange::finished, &loop, [&](int result) {
        status = result;
        loop.quit();
    });
    start(list, timeout);
    if (running)
        loop.exec();
    else
        status = errorText.isEmpty() ? 0 : -1;
    disconnect(done);
    return status;
}

int CommandExchange::exchange(const FrameProtocal &request, FrameProtocal &reply, int timeout)
{
    if (run({request}, timeout) != 0)
        return -1;
    reply = answers.value(0);
    return 0;
}

void CommandExchange::abort()
{
    if (!running)
        return;
    running = false;
    errorText = QStringLiteral("已取消");
    emit finished(-1);
}

void CommandExchange::sendNext()
{
    ++current;
    if (current >= requests.size()) {
        running = false;
        emit finished(0);
        return;
    }
    // A closed port is answered by the facade's own serialError.
    serial->write(requests.at(current), timeoutMs);
}

void CommandExchange::fail(const QString &text)
{
    if (!running)
        return;
    running = false;
    errorText = text;
    emit finished(-1);
}

void CommandExchange::onFrame(const FrameProtocal &frame)
{
    if (!running || current < 0 || current >= requests.size())
        return;
    if (frame.kind() != FrameProtocal::KindNormalResponse && frame.kind() != FrameProtocal::KindAbnormalResponse)
        return;
    if (!isReplyTo(requests.at(current), frame))
        return;
    answers.append(frame);
    emit replied(current, frame);
    if (running)
        sendNext();
}

void CommandExchange::onTimeout(int cmd)
{
    if (!running || current < 0 || current >= requests.size() || requests.at(current).cmd != cmd)
        return;
    fail(timeoutText(cmd));
}
