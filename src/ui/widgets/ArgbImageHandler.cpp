/*
 * Reads and writes pictures as a fixed header followed by raw pixel rows. Both directions use the
 * RGBA8888 premultiplied format, whose bytes in memory already have the stored order, so rows are
 * copied as they are and conversion is left to QImage. canRead only peeks, so read still finds the
 * header at the device's position.
 */
#include "ArgbImageHandler.h"

#include <QImage>
#include <QIODevice>
#include <QtEndian>

namespace {
// Eight characters without a closing zero, so sizeof Magic is the exact length to compare and
// copy.
const char Magic[8] = {'A', 'R', 'G', 'B', 'I', 'M', 'G', '1'};
}

bool ArgbImageHandler::canRead() const
{
    if (!canRead(device()))
        return false;
    setFormat("argb");
    return true;
}

bool ArgbImageHandler::canRead(QIODevice *device)
{
    // A device holding fewer bytes yields a shorter array, which compares unequal.
    return device && device->peek(sizeof Magic) == QByteArray::fromRawData(Magic, sizeof Magic);
}

bool ArgbImageHandler::read(QImage *image)
{
    QIODevice *in = device();
    const QByteArray header = in->read(HeaderSize);
    if (header.size() != HeaderSize || !header.startsWith(QByteArray::fromRawData(Magic, sizeof Magic)))
        return false;
    const quint32 width = qFromLittleEndian<quint32>(header.constData() + 8);
    const quint32 height = qFromLittleEndian<quint32>(header.constData() + 12);
    // Checked before allocating: the largest picture takes 4096 x 4096 x 4 bytes, 64 MiB.
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return false;
    QImage pixels(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return false;
    const qint64 rowBytes = qint64(width) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        // A short row fails the whole read, and *image is left untouched.
        if (in->read(reinterpret_cast<char *>(pixels.scanLine(y)), rowBytes) != rowBytes)
            return false;
    }
    // The raster engine draws this format fastest.
    *image = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool ArgbImageHandler::write(const QImage &image)
{
    // The same upper limit as in read, so that a picture written here can be read back.
    if (image.isNull() || image.width() > MaxSide || image.height() > MaxSide)
        return false;
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    char header[HeaderSize];
    memcpy(header, Magic, sizeof Magic);
    qToLittleEndian<quint32>(quint32(pixels.width()), header + 8);
    qToLittleEndian<quint32>(quint32(pixels.height()), header + 12);
    QIODevice *out = device();
    if (out->write(header, HeaderSize) != HeaderSize)
        return false;
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        if (out->write(reinterpret_cast<const char *>(pixels.constScanLine(y)), rowBytes) != rowBytes)
            return false;
    }
    return true;
}
