/*
 * Accepts the format name "argb" without looking at the device, declines other names, and without
 * a name goes by the leading bytes; reading is the one capability it reports.
 */
#include "ArgbImagePlugin.h"

#include "ArgbImageHandler.h"

QImageIOPlugin::Capabilities ArgbImagePlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    if (format == "argb")
        return CanRead;
    if (!format.isEmpty())
        return {};
    return ArgbImageHandler::canRead(device) ? CanRead : Capabilities();
}

QImageIOHandler *ArgbImagePlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new ArgbImageHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("argb") : format);
    return handler;
}
