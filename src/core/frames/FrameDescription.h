#pragma once

#include "FrameProtocol.h"

#include <QString>
#include <QVariant>
#include <QVector>

// How a decoded frame reads field by field, as the frame parser lists it: a name and a value
// per row, in wire order. Rows are a function of the frame alone (the command name comes from
// the installed command namer), so any front end can show them.
class FrameDescription
{
public:
    struct Row
    {
        QString name;
        // A QString, or a QByteArray for command data that is shown as hex pairs.
        QVariant value;

        QString text() const;
    };

    static QVector<Row> rows(const FrameProtocol &fp);
};
