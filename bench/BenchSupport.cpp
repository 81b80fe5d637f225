#include "BenchSupport.h"

#include "MSerial.h"
#include "SerialSettings.h"

#include <QEventLoop>
#include <QTimer>

namespace Bench {

bool openPort(MSerial &serial, const SerialSettings &settings, int ms)
{
    bool opened = false;
    QEventLoop loop;
    QObject::connect(&serial, &MSerial::serialOpen, &loop, [&] {
        opened = true;
        loop.quit();
    });
    QObject::connect(&serial, &MSerial::serialAsyncError, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    serial.open(settings);
    loop.exec();
    return opened;
}

}
