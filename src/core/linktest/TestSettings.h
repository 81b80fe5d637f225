#pragma once

#include <QByteArray>
#include <QString>

// What one run of the link test is asked to do, as the operator set it up.
struct TestSettings
{
    QByteArray remoteAddress;   // short address of the remote module
    bool cyclic = false;        // true: send until stopped; false: packetCount frames
    int packetCount = 100;
    int sendInterval = 1000;    // ms between the end of one step and the next frame
    int receiveTimeout = 2000;  // ms from sending a frame until its answer counts as lost
    QByteArray payload;         // echo of load data: the bytes sent in every frame
    int frameSize = 128;        // echo of a file: bytes per frame
    QString filePath;           // echo of a file: the file sent
};
