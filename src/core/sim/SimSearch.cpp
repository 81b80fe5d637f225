/*
 * Simulates a search by the local module: the request is acknowledged at once, then each remote
 * module reports at its own moment within the requested duration. The reports hang on the object
 * in run, so a new valid search or the destructor cancels those still due.
 */
#include "SimSearch.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "SimDevice.h"
#include "SimModule.h"

SimSearch::SimSearch(SimModule &owner) : SimCommandHandler(owner) {}

SimSearch::~SimSearch()
{
    delete run;
}

bool SimSearch::handle(SimDevice &device, const FrameProtocol &request)
{
    if (request.cmd != Command::Search)
        return false;
    if (!isWrite(request)) {
        module.replyAbnormal(request, DeviceError::FrameType);
        return true;
    }
    if (device.index() != 0) {
        module.replyAbnormal(request, DeviceError::NoRemote);
        return true;
    }
    if (request.data.size() != 4) {
        module.replyAbnormal(request, DeviceError::Length);
        return true;
    }
    // In milliseconds, read as unsigned so that large values stay positive.
    const qint64 duration = quint32(fromBigEndian32(request.data));
    module.replyNormal(request);

    delete run;
    run = new QObject(&module);
    // Device 0 is the local module. With no remotes the loop is skipped, and so is its division by
    // remotes.
    const int remotes = module.deviceCount() - 1;
    for (int i = 1; i <= remotes; ++i) {
        SimDevice &remote = module.device(i);
        FrameProtocol report;
        report.frameType = FrameProtocol::KindActiveReport;
        report.cmd = Command::Search;
        report.addresses.append(remote.shortAddress());
        if (module.modelData().family == QLatin1String("HR17"))
            report.addresses.append(remote.longAddress());
        report.data = QByteArray(1, char(remote.deviceType()));
        // Evenly spread, each in the middle of its share of the duration.
        const qint64 at = duration * (2 * i - 1) / (2 * remotes);
        // For 6000 ms and three remotes the reports are due at 1000, 3000 and 5000 ms.
        module.sendLater(report, at, run);
    }
    return true;
}
