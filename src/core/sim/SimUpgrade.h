#pragma once

#include "SimCommandHandler.h"

#include <QBitArray>
#include <QByteArray>
#include <QMap>

// Firmware upgrade: start (0x1C), chunks (0x1D), end (0x1E). A module keeps the chunks of
// an interrupted transfer, so a new start of the same image resumes at the first missing one.
class SimUpgrade : public SimCommandHandler
{
public:
    using SimCommandHandler::SimCommandHandler;
    bool handle(SimDevice &device, const FrameProtocol &request) override;

    static quint16 crc16Xmodem(const QByteArray &bytes);
    static constexpr quint32 MaxImageSize = 16 * 1024 * 1024;
    static constexpr quint16 Done = 0xFFFF;

private:
    struct Image
    {
        QByteArray id;
        quint16 crc = 0;
        quint32 saveAddress = 0;
        quint32 size = 0;
        bool operator==(const Image &o) const
        {
            return id == o.id && crc == o.crc && saveAddress == o.saveAddress && size == o.size;
        }
    };
    struct Session
    {
        Image image;
        int chunkSize = 0;
        int chunkCount = 0;
        QBitArray received;
        QByteArray bytes;
        int firstMissing(int from) const;
    };

    void start(SimDevice &device, const FrameProtocol &request);
    void chunk(SimDevice &device, const FrameProtocol &request);
    void end(SimDevice &device, const FrameProtocol &request);
    bool writeOut(const QByteArray &image, QString *error) const;

    QMap<int, Session> sessions;   // by device number
    QMap<int, Image> installed;    // last image each device applied
};
