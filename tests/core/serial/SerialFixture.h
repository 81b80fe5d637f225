#pragma once

#include "FrameProtocol.h"
#include "MSerial.h"
#include "PtyPair.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QList>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A facade on one end of a socat pair, the test's peer on the other, and a spy on every report.
struct SerialFixture
{
    static void registerTypes()
    {
        qRegisterMetaType<FrameProtocol>("FrameProtocol");
        qRegisterMetaType<SerialData>("SerialData");
    }

    SerialSettings settings(int timeout = 2000) const
    {
        SerialSettings s;
        s.portName = pair.portA();
        s.timeout = timeout;
        return s;
    }

    // Starts the line and the peer and creates the facade, without opening it.
    bool prepare()
    {
        if (!pair.start() || !pair.openPeer())
            return false;
        serial.reset(new MSerial);
        openSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialOpen));
        asyncSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialAsyncError));
        errorSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialError));
        frameSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialFrame));
        timeoutSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialTimeout));
        rawSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialRawData));
        frameDataSpy.reset(new QSignalSpy(serial.get(), &MSerial::serialFrameData));
        return true;
    }

    // prepare() and open the port with the given default time-out.
    bool openLine(int timeout = 2000)
    {
        if (!prepare())
            return false;
        serial->open(settings(timeout));
        return openSpy->wait(5000) && serial->isOpen();
    }

    // Frames reported through serialFrame, in order.
    QList<FrameProtocol> frames() const
    {
        QList<FrameProtocol> list;
        for (const QList<QVariant> &args : *frameSpy)
            list << args.at(0).value<FrameProtocol>();
        return list;
    }

    static QList<SerialData> chunks(const QSignalSpy &spy, int direction)
    {
        QList<SerialData> list;
        for (const QList<QVariant> &args : spy) {
            const SerialData d = args.at(0).value<SerialData>();
            if (d.direction == direction)
                list << d;
        }
        return list;
    }

    static QByteArray joined(const QList<SerialData> &list)
    {
        QByteArray bytes;
        for (const SerialData &d : list)
            bytes += d.data;
        return bytes;
    }

    QList<int> timeouts() const
    {
        QList<int> list;
        for (const QList<QVariant> &args : *timeoutSpy)
            list << args.at(0).toInt();
        return list;
    }

    // Declared first so that it outlives the facade: the worker must end before the line does.
    PtyPair pair;
    std::unique_ptr<MSerial> serial;
    std::unique_ptr<QSignalSpy> openSpy, asyncSpy, errorSpy, frameSpy, timeoutSpy, rawSpy, frameDataSpy;
};

// A reply or report as a module would send it.
inline FrameProtocol moduleFrame(quint8 cmd, const QByteArray &address,
                                 quint8 kind = FrameProtocol::KindNormalResponse,
                                 const QByteArray &data = QByteArray())
{
    FrameProtocol fp(cmd, false, address);
    fp.frameType = kind;
    fp.data = data;
    return fp;
}
