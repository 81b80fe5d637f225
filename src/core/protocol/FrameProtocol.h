#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>

// One frame of the module protocol, as built by the windows and decoded by the serial worker.
// Wire form: 7E, comm type, address depth, (len, address)*, payload length (BE16),
// seq, frame type, cmd, data, info flag, info bytes, checksum.
class FrameProtocol
{
public:
    // Frame kind: the frame type byte with its two low bits (write, save) cleared.
    enum Kind : quint8 {
        KindCommand = 0x00,
        KindNormalResponse = 0x04,
        KindAbnormalResponse = 0x08,
        KindActiveReport = 0x0C
    };

    FrameProtocol() = default;
    FrameProtocol(quint8 cmd, bool write, const QByteArray &address);

    static FrameProtocol readRequest(quint8 cmd, const QByteArray &address = QByteArray());
    static FrameProtocol writeRequest(quint8 cmd, const QByteArray &address = QByteArray());

    void setAddress(const QByteArray &address);
    QByteArray firstAddress() const;
    int addressDepth() const;

    QByteArray payload() const;
    int payloadLength() const;
    void setPayload(const QByteArray &payload);

    void setWrite(bool on);
    void setSaveEnabled(bool on);
    quint8 kind() const { return frameType & 0xFC; }

    quint8 rssi() const;
    quint8 lqi() const;
    quint8 snr() const;

    QByteArray rawBytes() const;
    int checksum() const;
    QByteArray toByteArray() const;

    bool operator==(const FrameProtocol &other) const;
    bool operator!=(const FrameProtocol &other) const { return !(*this == other); }

    quint8 commType = 0;
    quint8 seq = 0;
    quint8 frameType = 0;
    quint8 cmd = 0;
    QByteArray data;
    quint8 infoFlag = 0;
    QByteArray info;
    QList<QByteArray> addresses;
};

Q_DECLARE_METATYPE(FrameProtocol)

// Tag -> value bytes of a normal response to command 0x0F (basic properties).
QMap<int, QByteArray> basicPropertyMap(const FrameProtocol &reply);

// The tags of a 0x0F reply as replies of their own: a tag is the code of the command whose
// value it carries, so each becomes the reply to that command with the tag's bytes as data,
// ready for the model script's readNR_ function.
QMap<int, FrameProtocol> basicPropertyReplies(const FrameProtocol &reply);
