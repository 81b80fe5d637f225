/*
 * Sends a list of request frames one at a time: start() resets the state, sendNext() sends the
 * request at current, and onDone() either stores the reply and moves on or ends the run with an
 * error text. The running flag is cleared before finished() is emitted, so a late answer or a
 * second abort() cannot end the same run twice.
 */
#include "CommandExchange.h"

#include "CommandRequest.h"
#include "MSerial.h"

#include <QEventLoop>

CommandExchange::CommandExchange(MSerial *port, QObject *parent)
    : QObject(parent), serial(port)
{
}

bool CommandExchange::isReplyTo(const FrameProtocol &request, const FrameProtocol &candidate)
{
    return CommandRequest::answers(request, candidate);
}

QString CommandExchange::timeoutText(int cmd)
{
    return CommandRequest::timeoutText(cmd);
}

void CommandExchange::start(const QList<FrameProtocol> &list, int timeout)
{
    pendingRequest.cancel();
    requests = list;
    answers.clear();
    errorText.clear();
    timeoutMs = timeout;
    current = -1;
    running = true;
    sendNext();
}

int CommandExchange::run(const QList<FrameProtocol> &list, int timeout)
{
    QEventLoop loop;
    int status = -1;
    const QMetaObject::Connection done = connect(this, &CommandExchange::finished, &loop, [&](int result) {
        status = result;
        loop.quit();
    });
    start(list, timeout);
    // An empty list ends inside start(), before the loop runs, where quit() has no effect;
    // entering exec() then would block for good.
    if (running)
        loop.exec();
    else
        status = errorText.isEmpty() ? 0 : -1;
    disconnect(done);
    return status;
}

int CommandExchange::exchange(const FrameProtocol &request, FrameProtocol &reply, int timeout)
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
    // Cleared before the signal, so a slot that calls abort() again returns at the check above.
    running = false;
    errorText = tr("已取消");
    pendingRequest.cancel();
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
    connect(pendingRequest.send(serial, requests.at(current), timeoutMs, this), &CommandRequest::done, this,
            &CommandExchange::onDone);
}

void CommandExchange::fail(const QString &text)
{
    if (!running)
        return;
    running = false;
    errorText = text;
    emit finished(-1);
}

void CommandExchange::onDone(CommandRequest *request)
{
    if (!pendingRequest.take(request))
        return;
    if (!running)
        return;
    if (request->isAnswered()) {
        answers.append(request->reply());
        emit replied(current, request->reply());
        // A slot connected to replied() may have called abort(); the next request must not go out
        // then.
        if (running)
            sendNext();
        return;
    }
    fail(request->errorString());
}
