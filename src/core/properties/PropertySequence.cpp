/*
 * Exchanges property frames with one target device and turns the replies into lists of editor
 * values. read() and write() wait for each answer inside exchange(), while send() puts a single
 * request in the pending slot and onSent() passes its outcome on by signal. Both paths use the
 * same target, timeout and stopped flag, and leave the reason of a failure in lastError. No code
 * here clears stopped, so after stop() each later request is refused before it reaches the port.
 */
#include "PropertySequence.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "CommandExchange.h"
#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "FrameManager.h"
#include "MSerial.h"
#include "PropertyModel.h"

PropertySequence::PropertySequence(MSerial *serialPort, FrameManager *frameManager, const PropertyModel *propertyModel,
                                   QObject *parent)
    : QObject(parent), serial(serialPort), frames(frameManager), model(propertyModel)
{
}

bool PropertySequence::readRequest(int cmd, FrameProtocol &request, QString &error)
{
    request = frames->readFrame(cmd, {});
    // Only a frame of the wrong kind is refused here; other script outcomes still let the read go
    // out. The address is set after this check, on the frame about to be sent.
    if (frames->lastCall() == FrameManager::CallWrongFrame) {
        error = frames->callError();
        return false;
    }
    request.setAddress(target.address());
    return true;
}

bool PropertySequence::writeRequest(int cmd, const QStringList &values, FrameProtocol &request, QString &error)
{
    request = frames->writeFrame(cmd, values);
    // A script that failed leaves a read request: the module's read reply would pass for an
    // acknowledgement, so it must not go out as a write.
    if (frames->lastCall() != FrameManager::CallOk || !(request.frameType & 0x01)) {
        error = frames->callError();
        return false;
    }
    request.setAddress(target.address());
    return true;
}

bool PropertySequence::valuesOf(const FrameProtocol &reply, QStringList &values, QString &error)
{
    // More values than the command has editors could never be shown.
    const int count = model->fields(reply.cmd).size();
    values = frames->readNR(reply, count);
    // The count > 0 part matters for a command without editors: zero values would equal zero
    // fields and pass as a good reply.
    if (values.size() == count && count > 0)
        return true;
    error = frames->callError();
    values.clear();
    return false;
}

int PropertySequence::exchange(const FrameProtocol &request, FrameProtocol &reply)
{
    // A refusal after stop() sets lastError but does not emit exchangeFailed, so listeners hear
    // only of exchanges that were really tried.
    if (stopped) {
        lastError = stoppedText(request.cmd);
        return -1;
    }
    CommandExchange runner(serial);
    if (runner.exchange(request, reply, timeout) != 0) {
        lastError = runner.errorString();
        emit exchangeFailed(lastError);
        return -1;
    }
    return 0;
}

QString PropertySequence::stoppedText(int cmd) const
{
    return tr("已中断，命令%1未发送").arg(commandCodeText(cmd));
}

void PropertySequence::send(const FrameProtocol &request)
{
    // The older request is withdrawn even when the new one is then refused, so its answer cannot
    // arrive after failed().
    cancel();
    if (stopped) {
        lastError = stoppedText(request.cmd);
        emit failed(lastError);
        return;
    }
    connect(pending.send(serial, request, timeout, this), &CommandRequest::done, this, &PropertySequence::onSent);
}

void PropertySequence::onSent(CommandRequest *request)
{
    // A request the slot no longer holds has been replaced or withdrawn, and its end must not be
    // reported as that of the current one.
    if (!pending.take(request))
        return;
    if (request->isAnswered()) {
        emit replied(request->reply());
        return;
    }
    lastError = request->errorString();
    emit failed(lastError);
}

void PropertySequence::cancel()
{
    // The cancelled request's end is not for anyone.
    pending.cancel();
}

int PropertySequence::read(const QList<int> &codes, QMap<int, QStringList> &values, QMap<int, QString> &errors)
{
    // The base properties come in one 0x0F answer, tag = command, as the property window reads them.
    FrameProtocol basic;
    QMap<int, FrameProtocol> tags;
    // Failure here does not end the read: tags stays empty and each code below falls back to an
    // exchange of its own.
    if (exchange(FrameProtocol::readRequest(Command::BasicProperties, target.address()), basic) == 0) {
        if (basic.kind() == FrameProtocol::KindNormalResponse)
            tags = basicPropertyReplies(basic);
        else if (basic.kind() == FrameProtocol::KindAbnormalResponse)
            emit exchangeFailed(abnormalResponseText(basic, serial->commandName(basic.cmd)));
    }

    int failures = 0;
    for (int i = 0; i < codes.size(); ++i) {
        const int cmd = codes.at(i);
        // The index counts commands already dealt with, so three codes report 0, 1 and 2 of 3 and
        // the total itself is never reported as done.
        emit progress(i, codes.size());
        FrameProtocol reply;
        if (tags.contains(cmd)) {
            reply = tags.value(cmd);
        } else {
            FrameProtocol request;
            QString error;
            if (!readRequest(cmd, request, error)) {
                // Script errors can span several lines; simplified() folds them into one.
                errors.insert(cmd, error.simplified());
                ++failures;
                continue;
            }
            if (exchange(request, reply) != 0) {
                // Copied per command because the next failing exchange overwrites lastError.
                errors.insert(cmd, lastError);
                ++failures;
                continue;
            }
            if (reply.kind() != FrameProtocol::KindNormalResponse) {
                errors.insert(cmd, abnormalResponseText(reply, serial->commandName(reply.cmd)));
                ++failures;
                continue;
            }
        }
        QStringList strings;
        QString error;
        if (!valuesOf(reply, strings, error)) {
            errors.insert(cmd, tr("命令%1的应答不能转换：%2/frame.js").arg(commandCodeText(cmd), frames->modelName()));
            ++failures;
            continue;
        }
        values.insert(cmd, strings);
    }
    // One failure makes the result -1, yet values still holds the commands that were read.
    return failures == 0 ? 0 : -1;
}

QString PropertySequence::write(int cmd, const QStringList &values)
{
    FrameProtocol request;
    QString error;
    if (!writeRequest(cmd, values, request, error))
        return tr("命令%1的写入数据生成失败，未发送！%2").arg(commandCodeText(cmd), error.simplified());
    FrameProtocol reply;
    if (exchange(request, reply) != 0)
        return lastError;
    if (reply.kind() != FrameProtocol::KindNormalResponse)
        return abnormalResponseText(reply, serial->commandName(reply.cmd));
    return QString();
}
