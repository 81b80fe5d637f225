#pragma once

#include "DeviceTarget.h"
#include "FrameProtocol.h"
#include "ModelData.h"
#include "PropertyModel.h"
#include "SerialSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

class AppCore;
class CliOptions;
class CliOutput;
class FrameManager;
class MSerial;

// One run of airlink-cli against a module: the port opened with the stored settings (or the
// options), the local module read (0x0F) and the model's data taken from its answer, as the
// device list does; then exchanges and the login on behalf of the commands.
class CliSession : public QObject
{
    Q_OBJECT
public:
    enum Status { Ok = 0, Refused = 1, Usage = 2 };
    static constexpr int LocalReadAttempts = 3;
    // Longest wait for the worker's answer to an open (it always gives one).
    static constexpr int OpenAnswerBound = 30000;

    CliSession(AppCore *core, const CliOptions &options, const CliOutput &output, QObject *parent = nullptr);
    // A session on a facade of its own (one of several ports run at once): the stored port
    // settings are read once by the caller, so that no port thread touches the settings file.
    CliSession(AppCore *core, MSerial *serial, const SerialSettings &stored, const CliOptions &options,
               const CliOutput &output, QObject *parent = nullptr);

    // Opens the port and reads the local module; Ok, or a status with the message printed.
    int open();
    // Opens the port only (for send and monitor, which need no model).
    int openPort();

    MSerial *serial() const;
    FrameManager *frames() const { return frameManager; }
    const PropertyModel &propertyModel() const { return properties; }
    QString model() const { return modelKey; }
    // A device behind the local module (or the local module itself, with no address), of the
    // local module's model.
    DeviceTarget target(const QByteArray &address) const { return DeviceTarget(product, address); }
    FrameProtocol localReply() const { return local; }
    int timeout() const;

    // A short address typed as hex ("12 34", "1234", "0x1234"); Usage with the message on failure.
    int parseAddress(const QString &text, QByteArray &address) const;
    // One request, one reply (normal or abnormal); Ok, or Refused with the message printed.
    // After interrupt() nothing more is sent: Refused at once.
    int exchange(const FrameProtocol &request, FrameProtocol &reply);
    // The message the last failed exchange printed, for the JSON of the command it failed.
    QString exchangeError() const { return lastExchangeError; }
    // The program was asked to quit: the commands' remaining exchanges are not sent.
    void interrupt()
    {
        stopped = true;
        emit interrupted();
    }
    bool isInterrupted() const { return stopped; }
    // The module's login when its model has one (read_19 in its script); once per address.
    int login(const QByteArray &address);

    // The password typed at a prompt on the terminal, without echo; Refused when none was given.
    int promptPassword(QString &password);
    // A command by hex code ("0x20", "20") or by its name in the model's command table.
    int commandCode(const QString &text, int &cmd) const;
    QString commandName(int cmd) const;
    // {"number", "name"} of a device-type byte, named as the model's device-type editor names it.
    QJsonObject deviceType(const QByteArray &type) const;

signals:
    // The program was asked to quit.
    void interrupted();

private:
    QString lastExchangeError;
    AppCore *core;
    MSerial *port;
    SerialSettings stored;
    const CliOptions &options;
    const CliOutput &output;
    FrameManager *frameManager = nullptr;
    // The model's shared data from the catalog, and its properties.
    QSharedPointer<const ModelData> data;
    PropertyModel properties;
    QString modelKey;
    QVariant product;
    FrameProtocol local;
    QList<QByteArray> loggedIn;
    bool stopped = false;
    bool terminalPrompt = false;
};
