#pragma once

#include "FrameProtocal.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class ThreadSerial;

// The one way into the serial port for the whole program. Lives in the main thread, owns the
// worker and re-emits its reports there, so windows never see the worker.
class MSerial : public QObject
{
    Q_OBJECT
public:
    explicit MSerial(QObject *parent = nullptr);
    // Waits for the worker, which first finishes the exchanges already queued.
    ~MSerial() override;

    // Always 0; the outcome arrives as serialOpen or serialAsyncError.
    int open(const SerialSettings &settings);
    bool isOpen() const;
    // The port closes once the queued exchanges are done; no signal confirms it.
    void close();
    // Raw bytes, written as they are.
    void write(const QByteArray &data);
    // One exchange; timeout -1 means the time-out of the port settings.
    void write(const FrameProtocal &frame, int timeout);

signals:
    void serialOpen(const QString &com);
    void serialAsyncError(int code, const QString &error);
    void serialError(const QString &error);
    void serialFrame(const FrameProtocal &fp);
    void serialTimeout(int cmd);
    void serialRawData(const SerialData &data);
    void serialFrameData(const SerialData &data);

private:
    ThreadSerial *thread = nullptr;
};
