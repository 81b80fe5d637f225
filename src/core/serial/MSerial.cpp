#include "MSerial.h"

#include "SerialPortList.h"
#include "ThreadSerial.h"

#include <QSerialPort>

namespace {
// How long open() waits for a worker that has closed its port but not yet ended.
constexpr unsigned long FinishingWait = 1000;
}

MSerial::MSerial(QObject *parent)
    : QObject(parent), thread(new ThreadSerial)
{
    connect(thread, &ThreadSerial::serialOpen, this, &MSerial::serialOpen);
    connect(thread, &ThreadSerial::serialAsyncError, this, &MSerial::serialAsyncError);
    connect(thread, &ThreadSerial::serialError, this, &MSerial::serialError);
    connect(thread, &ThreadSerial::serialFrame, this, &MSerial::serialFrame);
    connect(thread, &ThreadSerial::serialTimeout, this, &MSerial::serialTimeout);
    connect(thread, &ThreadSerial::serialRawData, this, &MSerial::serialRawData);
    connect(thread, &ThreadSerial::serialFrameData, this, &MSerial::serialFrameData);
}

MSerial::~MSerial()
{
    thread->requestInterruption();
    thread->quit();
    thread->wait();
    delete thread;
}

int MSerial::open(const SerialSettings &settings)
{
    // Starting a thread that still runs would be silently ignored; say so instead.
    if (thread->isRunning() && (thread->isOpen() || !thread->wait(FinishingWait))) {
        emit serialAsyncError(QSerialPort::OpenError, QStringLiteral("Device is already open"));
        return 0;
    }
    // A port remembered by its adapter's by-id link opens the device it points at now, so the
    // lock file and the reports carry the device's own name.
    SerialSettings device = settings;
    device.portName = SerialPortList::resolve(settings.portName);
    thread->setSettings(device);
    thread->start();
    return 0;
}

bool MSerial::isOpen() const
{
    return thread->isOpen();
}

void MSerial::close()
{
    thread->requestInterruption();
}

void MSerial::write(const QByteArray &data)
{
    thread->enqueueRaw(data);
}

void MSerial::write(const FrameProtocal &frame, int timeout)
{
    thread->enqueueRequest(frame, timeout);
}
