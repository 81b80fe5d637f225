#include "SerialLink.h"

#include "LocalLink.h"
#include "NetworkLink.h"

bool SerialLink::isNetworkName(const QString &portName)
{
    return portName.startsWith(QLatin1String("tcp://")) || portName.startsWith(QLatin1String("rfc2217://"));
}

std::unique_ptr<SerialLink> SerialLink::forPort(const QString &portName)
{
    if (isNetworkName(portName))
        return std::make_unique<NetworkLink>();
    return std::make_unique<LocalLink>();
}
