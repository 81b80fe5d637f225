#pragma once

// Drives the remote search dialog of the device list panel from a test.
#include "AbstractAddRemoteDevice.h"
#include "DeviceListWidget.h"
#include "FrameProtocolParser.h"
#include "ModalAnswer.h"
#include "PanelHarness.h"
#include "SerialData.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>

namespace SearchDriver {

constexpr int SearchWaitMs = 8000;

template <class T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

inline QString countText(QWidget *dialog)
{
    return child<QLabel>(dialog, "deviceCount")->text();
}

// Opens the panel's remote search and runs script on it; the dialog is closed afterwards.
inline bool withSearchDialog(PanelHarness &h, std::function<void(AbstractAddRemoteDevice *)> script)
{
    bool ran = false;
    ModalAnswer::onModal<AbstractAddRemoteDevice>([&ran, script](AbstractAddRemoteDevice *dialog) {
        ran = true;
        auto closeIt = qScopeGuard([dialog] { dialog->close(); });
        script(dialog);
    });
    h.panel()->on_deviceListAdd_clicked();
    return ran;
}

// The requests the program sent, decoded from the traffic reports.
inline QList<FrameProtocol> sentFrames(const QSignalSpy &traffic)
{
    QList<FrameProtocol> frames;
    for (const QList<QVariant> &arguments : traffic) {
        const SerialData chunk = arguments.first().value<SerialData>();
        if (chunk.direction != SerialData::Sent)
            continue;
        FrameProtocolParser parser(chunk.data);
        if (parser.error() == FrameProtocolParser::NoError)
            frames << parser.frame();
    }
    return frames;
}

}
