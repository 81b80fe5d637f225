/*
 * Lists a decoded frame as rows of name and value, with small helpers formatting the single
 * fields. Names and meanings are looked up in the translator under one context. Command data of a
 * frame that is not an abnormal reply stays a byte array until Row::text() renders it; the other
 * values are finished text. The data row appears only when there is data, and the signal rows
 * follow the bits of infoFlag.
 */
#include "FrameDescription.h"

#include "ByteHelpers.h"
#include "DeviceErrors.h"

#include <QCoreApplication>

namespace {
QString hex2(int value)
{
    // Two digits are a minimum, not a limit: 5 gives "05" but 300 gives "12c".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// "hex（meaning）", the form of most values.
QString explained(const QString &code, const QString &meaning)
{
    return QCoreApplication::translate("FrameDescription", "%1（%2）").arg(code, meaning);
}

QString numbered(int value)
{
    return explained(hex2(value), QString::number(value));
}

QString commTypeText(quint8 commType)
{
    static const char *const names[] = {QT_TRANSLATE_NOOP("FrameDescription", "单播"),
                                        QT_TRANSLATE_NOOP("FrameDescription", "组播"),
                                        QT_TRANSLATE_NOOP("FrameDescription", "广播")};
    // Keeps the table index in range. The value is then empty, but rows() still adds the row.
    if (commType > 2)
        return QString();
    return explained(hex2(commType), QCoreApplication::translate("FrameDescription", names[commType]));
}

QString kindText(quint8 frameType)
{
    static const char *const names[] = {QT_TRANSLATE_NOOP("FrameDescription", "下发命令"),
                                        QT_TRANSLATE_NOOP("FrameDescription", "正常应答"),
                                        QT_TRANSLATE_NOOP("FrameDescription", "异常应答"),
                                        QT_TRANSLATE_NOOP("FrameDescription", "主动上报")};
    // The two lowest bits are flags, so the kind starts at bit 2: 0x0D >> 2 is 3, the last name in
    // the table. Frame types from 0x10 up have no name and give an empty value.
    const int kind = frameType >> 2;
    if (kind > 3)
        return QString();
    return explained(hex2(kind), QCoreApplication::translate("FrameDescription", names[kind]));
}

QString lengthText(int length)
{
    // Shows both bytes as sent, high byte first: length 18 gives "00 12（18）".
    return explained(bytesToHexText(toBigEndian16(length)), QString::number(length));
}

// The command code as the model names it, without the "0x" that messages put before it.
QString commandText(quint8 cmd)
{
    QString name = commandName(cmd);
    if (name.startsWith(QLatin1String("0x")))
        name.remove(0, 2);
    return name;
}

// An exception reply carries the module's error code in its first data byte.
QVariant dataValue(const FrameProtocol &fp)
{
    if (fp.kind() == FrameProtocol::KindAbnormalResponse) {
        // at(0) needs at least one byte; rows() calls this only when the data is not empty.
        const quint8 code = quint8(fp.data.at(0));
        return explained(hex2(code), deviceErrorText(code));
    }
    return fp.data;
}
}

QString FrameDescription::Row::text() const
{
    if (value.userType() == QMetaType::QByteArray)
        return bytesToHexText(value.toByteArray());
    return value.toString();
}

QVector<FrameDescription::Row> FrameDescription::rows(const FrameProtocol &fp)
{
    QVector<Row> rows;
    // The macro at the call sites only marks the literals for translation; the lookup happens
    // here, on each call.
    auto add = [&rows](const char *name, const QVariant &value) {
        rows.append({QCoreApplication::translate("FrameDescription", name), value});
    };

    add(QT_TRANSLATE_NOOP("FrameDescription", "帧头"), QStringLiteral("7e"));
    add(QT_TRANSLATE_NOOP("FrameDescription", "通信类型"), commTypeText(fp.commType));
    add(QT_TRANSLATE_NOOP("FrameDescription", "地址深度"), numbered(fp.addressDepth()));
    for (const QByteArray &address : fp.addresses)
        add(address.size() == 2 ? QT_TRANSLATE_NOOP("FrameDescription", "短地址")
                                : QT_TRANSLATE_NOOP("FrameDescription", "长地址"), bytesToHexText(address));
    add(QT_TRANSLATE_NOOP("FrameDescription", "帧数据长度"), lengthText(fp.payloadLength()));
    add(QT_TRANSLATE_NOOP("FrameDescription", "帧序号"), numbered(fp.seq));
    add(QT_TRANSLATE_NOOP("FrameDescription", "帧类型"), kindText(fp.frameType));
    // Bit 1 is the save flag and bit 0 the read/write flag. Frame type 0x06 thus shows "01（使能）"
    // here and "00（读数据）" in the next row.
    add(QT_TRANSLATE_NOOP("FrameDescription", "保存使能"), explained(QStringLiteral("0%1").arg((fp.frameType >> 1) & 1),
                               (fp.frameType & 0x02) ? QCoreApplication::translate("FrameDescription", "使能")
                                                     : QCoreApplication::translate("FrameDescription", "关闭")));
    add(QT_TRANSLATE_NOOP("FrameDescription", "读写位"), explained(QStringLiteral("0%1").arg(fp.frameType & 1),
                             (fp.frameType & 0x01) ? QCoreApplication::translate("FrameDescription", "写数据")
                                                   : QCoreApplication::translate("FrameDescription", "读数据")));
    add(QT_TRANSLATE_NOOP("FrameDescription", "命令码"), commandText(fp.cmd));
    if (!fp.data.isEmpty())
        add(QT_TRANSLATE_NOOP("FrameDescription", "数据"), dataValue(fp));
    add(QT_TRANSLATE_NOOP("FrameDescription", "附加信息标识"), hex2(fp.infoFlag));
    // Needs bit 2 set and bits 3 to 7 clear: 0x07 adds this row, 0x0C does not. Bits 0 and 1 are
    // masked out because they have rows of their own.
    if ((fp.infoFlag & 0xFC) == 0x04)
        add(QT_TRANSLATE_NOOP("FrameDescription", "上行信噪比（SNR）"), hex2(fp.snr()));
    if (fp.infoFlag & 0x02)
        add(QT_TRANSLATE_NOOP("FrameDescription", "链路质量（LQI）"), hex2(fp.lqi()));
    // The byte is a signed number in two's complement: 0xC4 is 196 unsigned and reads as -60dBm.
    if (fp.infoFlag & 0x01)
        add(QT_TRANSLATE_NOOP("FrameDescription", "上行信号强度（RSSI）"), explained(hex2(fp.rssi()), QStringLiteral("%1dBm").arg(qint8(fp.rssi()))));
    // The mask keeps the value to one byte, since hex2() would print further digits.
    add(QT_TRANSLATE_NOOP("FrameDescription", "校验"), hex2(fp.checksum() & 0xFF));
    return rows;
}
