#pragma once

#include "FrameProtocol.h"
#include "SerialData.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// One thing the worker saw or did, handed to the main thread in batches so that traffic,
// frames and request outcomes arrive there in the order they happened.
struct SerialEvent
{
    enum Type : quint8 {
        Traffic = 0,     // bytes read or written: data
        Frame = 1,       // a frame received or found in raw bytes: data (its bytes) and frame
        RequestSent = 2, // a request's bytes went out: data
        RequestEnded = 3 // request ended: outcome, frame (the reply) and text
    };

    Type type = Traffic;
    SerialData data;
    FrameProtocol frame;
    quint64 request = 0;
    int cmd = 0;
    int outcome = 0;
    QString text;
};

using SerialEvents = QVector<SerialEvent>;

Q_DECLARE_METATYPE(SerialEvents)
