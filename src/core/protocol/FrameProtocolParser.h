#pragma once

#include "FrameProtocol.h"

#include <QObject>
#include <QString>

// Decodes one frame from the front of a byte string; what follows it stays in remaining().
class FrameProtocolParser
{
    Q_GADGET
public:
    enum ErrorCode {
        UnknownError = -1,
        NoError = 0,
        HeadError = 1,
        IncompleteError = 2,
        ChecknumError = 3
    };
    Q_ENUM(ErrorCode)

    explicit FrameProtocolParser(const QByteArray &bytes);

    ErrorCode error() const { return code; }
    QString errorString() const;
    static QString errorString(ErrorCode error);
    FrameProtocol frame() const { return fp; }
    QByteArray frameBytes() const;
    QByteArray remaining() const;

private:
    void decode();
    quint8 byteAt(int index) const;

    QByteArray input;
    QByteArray buffer;
    int pos = 0;
    int size = 0;
    ErrorCode code = UnknownError;
    FrameProtocol fp;
};
