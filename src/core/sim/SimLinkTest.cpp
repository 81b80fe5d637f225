#include "SimLinkTest.h"

#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "SimDevice.h"
#include "SimModule.h"

namespace {
constexpr quint8 RssiFlag = 0x01;
}

bool SimLinkTest::handle(SimDevice &device, const FrameProtocol &request)
{
    if (request.cmd != Command::Echo && request.cmd != Command::SignalStrength)
        return false;
    // Both measure a radio link, so they need a remote module at the other end.
    if (device.index() == 0) {
        module.replyAbnormal(request, DeviceError::Address);
        return true;
    }
    if (request.cmd == Command::SignalStrength) {
        FrameProtocol frame = SimModule::reply(request, FrameProtocol::KindNormalResponse);
        frame.infoFlag = RssiFlag;
        frame.info = QByteArray(1, char(module.signalOf(device.index())));
        frame.data = QByteArray(1, char(module.signalOf(device.index(), true)));
        module.send(frame);
        return true;
    }
    if (!isWrite(request)) {
        module.replyAbnormal(request, DeviceError::FrameType);
        return true;
    }
    // The local module accepts the payload; the remote's echo comes back over the radio.
    module.replyNormal(request);
    FrameProtocol echo;
    echo.seq = request.seq;
    echo.frameType = quint8(request.frameType & 0x03);
    echo.cmd = Command::Echo;
    echo.addresses = request.addresses;
    echo.data = request.data;
    echo.infoFlag = RssiFlag;
    echo.info = QByteArray(1, char(module.signalOf(device.index())));
    module.sendLater(echo, module.random(5, 15), &module);
    return true;
}
