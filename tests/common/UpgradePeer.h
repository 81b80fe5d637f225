#pragma once

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "ModulePeer.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

// A module that takes firmware, played by the test on a module peer: it keeps
// the chunks it got, answers a start with the first missing chunk and each chunk with the next
// missing one, so a new start resumes. answer() may replace any reply (empty list: silence).
class UpgradePeer : public QObject
{
public:
    ~UpgradePeer() override { stop(); }

    bool start()
    {
        if (!module.start())
            return false;
        module.setAnswer([this](ModulePeer &peer, const FrameProtocol &request) {
            requests << request;
            const QList<FrameProtocol> replies = answer ? answer(request) : moduleReply(request);
            for (const FrameProtocol &fp : replies)
                peer.send(fp);
        });
        return true;
    }

    void stop() { module.stop(); }

    QString programSide() const { return module.port(); }

    static FrameProtocol reply(const FrameProtocol &request, quint8 kind, const QByteArray &data)
    {
        FrameProtocol fp = request;
        fp.frameType = quint8(kind | (request.frameType & 0x01));
        fp.data = data;
        return fp;
    }

    // The module's own answer to a request.
    QList<FrameProtocol> moduleReply(const FrameProtocol &request)
    {
        const auto normal = [&](const QByteArray &data) {
            return QList<FrameProtocol>{reply(request, FrameProtocol::KindNormalResponse, data)};
        };
        if (request.cmd == Command::UpgradeStart) {
            imageSize = fromBigEndian32(request.data.mid(22, 4));
            chunkCount = (imageSize + chunkSize - 1) / chunkSize;
            return normal(toBigEndian16(chunkSize) + toBigEndian16(chunkCount)
                          + toBigEndian16(firstMissing(0)));
        }
        if (request.cmd == Command::UpgradeChunk) {
            const int index = fromBigEndian16(request.data.left(2));
            received.insert(index);
            chunks << request.data;
            return normal(toBigEndian16(firstMissing(index + 1)));
        }
        return normal(QByteArray());
    }

    int firstMissing(int from) const
    {
        for (int i = from; i < chunkCount; ++i) {
            if (!received.contains(i))
                return i;
        }
        for (int i = 0; i < from && i < chunkCount; ++i) {
            if (!received.contains(i))
                return i;
        }
        return 0xFFFF;
    }

    // Commands in the order they arrived, one entry per request.
    QList<int> commands() const
    {
        QList<int> codes;
        for (const FrameProtocol &fp : requests)
            codes << fp.cmd;
        return codes;
    }
    // The chunk index of every chunk request, in order.
    QList<int> chunkIndexes() const
    {
        QList<int> indexes;
        for (const FrameProtocol &fp : requests) {
            if (fp.cmd == Command::UpgradeChunk)
                indexes << fromBigEndian16(fp.data.left(2));
        }
        return indexes;
    }

    int chunkSize = 256;
    int imageSize = 0;
    int chunkCount = 0;
    QSet<int> received;
    QList<QByteArray> chunks;
    QList<FrameProtocol> requests;
    std::function<QList<FrameProtocol>(const FrameProtocol &)> answer;

private:
    ModulePeer module;
};
