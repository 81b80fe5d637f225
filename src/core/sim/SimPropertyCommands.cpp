/*
 * Answers requests for the address, reset, login, password and stored properties of one device,
 * sending exactly one reply to each. handle() deals with the fixed commands first, then offers the
 * request to handleLogin() if the model has a login, and leaves the rest to handleProperty(). It
 * returns true for every command, even unsupported ones. Changes that a password can lock go
 * through guarded(), which sends the refusal itself, so its callers must not reply again when it
 * returns true.
 */
#include "SimPropertyCommands.h"

#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "SimDevice.h"
#include "SimModule.h"

bool SimPropertyCommands::handle(SimDevice &device, const FrameProtocol &request)
{
    switch (request.cmd) {
    case Command::BasicProperties:
        if (isWrite(request))
            module.replyAbnormal(request, DeviceError::FrameType);
        else
            module.replyNormal(request, device.basicProperties());
        return true;
    case Command::LocalAddress:
        if (isWrite(request))
            module.replyAbnormal(request, DeviceError::FrameType);
        else
            module.replyNormal(request, device.addressBlock());
        return true;
    // Not passed through guarded(), so a locked device can still be reset. Reads and writes are
    // treated alike.
    case Command::Reset:
        device.reset();
        module.replyNormal(request);
        return true;
    case Command::FactoryRestore:
        if (!guarded(device, request)) {
            device.factoryRestore();
            module.replyNormal(request);
        }
        return true;
    default:
        break;
    }
    // On a model without login, the login and password commands are handled as ordinary
    // properties.
    if (module.modelData().hasLogin() && handleLogin(device, request))
        return true;
    handleProperty(device, request);
    return true;
}

bool SimPropertyCommands::handleLogin(SimDevice &device, const FrameProtocol &request)
{
    if (request.cmd == Command::Login) {
        if (!isWrite(request)) {
            module.replyNormal(request, QByteArray(1, device.accessGranted() ? 1 : 0));
        } else if (request.data.isEmpty() || request.data.at(0) != 1) {
            module.replyAbnormal(request, DeviceError::InvalidArgument);
        } else if (device.login(request.data.mid(1))) {
            module.replyNormal(request);
        } else {
            module.replyAbnormal(request, DeviceError::WrongPassword);
        }
        return true;
    }
    if (request.cmd == Command::Password) {
        // The password is never read back.
        if (!isWrite(request)) {
            module.replyAbnormal(request, DeviceError::NoAccess);
        } else if (!guarded(device, request)) {
            // Unlike in a login, there is no leading byte: all the data becomes the password.
            device.setPassword(request.data);
            module.replyNormal(request);
        }
        return true;
    }
    return false;
}

// Only writes are guarded; reading a property needs no login. A write to a property that can only
// be read is refused for its frame type, one to an unknown property as unsupported.
void SimPropertyCommands::handleProperty(SimDevice &device, const FrameProtocol &request)
{
    const quint8 cmd = request.cmd;
    if (isWrite(request)) {
        if (device.isWritable(cmd)) {
            if (!guarded(device, request)) {
                device.setValue(cmd, request.data);
                module.replyNormal(request);
            }
        } else if (device.isReadable(cmd)) {
            module.replyAbnormal(request, DeviceError::FrameType);
        } else {
            module.replyAbnormal(request, DeviceError::Unsupported);
        }
        return;
    }
    // Has to come before the isReadable() test, so that a write-only property is refused with "no
    // access" whatever isReadable() says of it.
    if (device.isWriteOnly(cmd))
        module.replyAbnormal(request, DeviceError::NoAccess);
    else if (device.isReadable(cmd))
        module.replyNormal(request, device.value(cmd));
    else
        module.replyAbnormal(request, DeviceError::Unsupported);
}

// Answers with "no access" (and returns true) when the module's password locks the change.
bool SimPropertyCommands::guarded(SimDevice &device, const FrameProtocol &request)
{
    if (!module.modelData().hasLogin() || device.accessGranted())
        return false;
    module.replyAbnormal(request, DeviceError::NoAccess);
    return true;
}
