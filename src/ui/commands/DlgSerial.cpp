/*
 * Sends requests through the shared sequence when one is set, otherwise through the dialog's own
 * slot, and turns outcomes into handler calls. onDone() tells reply, time-out and line error
 * apart; the sequence reports through serialFrame() and serialError() only.
 */
#include "DlgSerial.h"

#include "CommandExchange.h"
#include "CommandRequest.h"
#include "MSerial.h"
#include "PropertySequence.h"

DlgSerial::DlgSerial(MSerial *serialPort, QWidget *parent)
    : DlgFrameless(parent), serial(serialPort)
{
}

DlgSerial::~DlgSerial()
{
    // The QPointer turns null when the sequence is destroyed first, so this test also covers that
    // order.
    if (sequence)
        sequence->cancel();
}

void DlgSerial::setSequence(PropertySequence *propertySequence)
{
    // Without this, setting the same sequence twice would deliver each reply twice.
    if (sequence)
        disconnect(sequence, nullptr, this, nullptr);
    sequence = propertySequence;
    // Null returns the dialog to the direct path.
    if (!sequence)
        return;
    connect(sequence, &PropertySequence::replied, this, [this](const FrameProtocol &reply) { serialFrame(reply); });
    connect(sequence, &PropertySequence::failed, this, [this](const QString &text) { serialError(text); });
}

void DlgSerial::sendFrame(const FrameProtocol &frame)
{
    if (sequence) {
        sequence->send(frame);
        return;
    }
    connect(inFlight.send(serial, frame, -1, this), &CommandRequest::done, this, &DlgSerial::onDone);
}

void DlgSerial::onDone(CommandRequest *request)
{
    // A request the slot does not hand over reaches no handler.
    if (!inFlight.take(request))
        return;
    if (request->isAnswered())
        serialFrame(request->reply());
    else if (request->outcome() == CommandRequest::TimedOut)
        serialTimeout(request->cmd());
    else if (request->outcome() == CommandRequest::LineError)
        serialError(request->errorString());
}

bool DlgSerial::isReplyTo(const FrameProtocol &request, const FrameProtocol &candidate)
{
    return CommandExchange::isReplyTo(request, candidate);
}

QString DlgSerial::timeoutText(int cmd)
{
    return CommandExchange::timeoutText(cmd);
}
