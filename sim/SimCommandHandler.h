#pragma once

#include <QtGlobal>

class FrameProtocal;
class SimDevice;
class SimModule;

// Error codes the simulated modules put in byte 0 of an abnormal response.
namespace SimError {
constexpr quint8 FrameType = 0x01;
constexpr quint8 Unsupported = 0x02;
constexpr quint8 Address = 0x04;
constexpr quint8 NoDevice = 0x05;
constexpr quint8 Length = 0x06;
constexpr quint8 Failed = 0x07;
constexpr quint8 UpgradeTooLarge = 0x0B;
constexpr quint8 UpgradeAborted = 0x0C;
constexpr quint8 InvalidArgument = 0x0E;
constexpr quint8 NoRemote = 0x10;
constexpr quint8 UpgradeChecksum = 0x14;
constexpr quint8 UpgradeChunkSize = 0x15;
constexpr quint8 UpgradeNotStarted = 0x16;
constexpr quint8 NoAccess = 0x17;
constexpr quint8 WrongPassword = 0x18;
}

// One group of commands. handle() returns false when the command is not one of its own,
// so the module offers it to the next handler.
class SimCommandHandler
{
public:
    explicit SimCommandHandler(SimModule &owner) : module(owner) {}
    virtual ~SimCommandHandler() = default;
    SimCommandHandler(const SimCommandHandler &) = delete;
    SimCommandHandler &operator=(const SimCommandHandler &) = delete;

    virtual bool handle(SimDevice &device, const FrameProtocal &request) = 0;

protected:
    static bool isWrite(const FrameProtocal &request);
    SimModule &module;
};
