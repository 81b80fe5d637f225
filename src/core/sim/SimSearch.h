#pragma once

#include "SimCommandHandler.h"

#include <QPointer>

class QObject;

// Broadcast search (0x18): a response, then one active report per remote module spread
// over the requested duration.
class SimSearch : public SimCommandHandler
{
public:
    explicit SimSearch(SimModule &owner);
    ~SimSearch() override;
    bool handle(SimDevice &device, const FrameProtocol &request) override;

private:
    QPointer<QObject> run; // deleting it cancels the reports still due
};
