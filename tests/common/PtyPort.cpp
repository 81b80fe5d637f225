/*
 * Opens a pseudo-terminal master and links its slave device under the given path.
 */
#include "PtyPort.h"

#include <QFile>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

PtyPort::PtyPort(const QString &path) : linkPath(path)
{
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        // Back to -1, so that isValid() reports the failure and the destructor does not close the
        // descriptor twice.
        master = -1;
        return;
    }
    slavePath = QString::fromLocal8Bit(::ptsname(master));
    QFile::link(slavePath, linkPath);
}

PtyPort::~PtyPort()
{
    QFile::remove(linkPath);
    if (master >= 0)
        ::close(master);
}
