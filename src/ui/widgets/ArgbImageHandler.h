#pragma once

#include <QImageIOHandler>

// The program's own pictures, decoded at build time: a header ("ARGBIMG1", width and height as
// 32-bit little-endian numbers) and then the pixels, four bytes each in the order red, green,
// blue, alpha, premultiplied, row after row. Reading one is a copy, and it needs none of the
// image format plugins that loading a PNG brings in (the first PNG a process reads loads every
// installed plugin to ask whether it claims the format).
class ArgbImageHandler : public QImageIOHandler
{
public:
    static constexpr int HeaderSize = 16;
    static constexpr int MaxSide = 4096;

    bool canRead() const override;
    bool read(QImage *image) override;
    bool write(const QImage &image) override;

    // Whether the device starts with the header, without reading from it.
    static bool canRead(QIODevice *device);
};
