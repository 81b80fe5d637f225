#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

class QSettings;
class MSerial;
class ModelCatalog;

// Reads a JSON file; 0 with doc filled, or -1 with errorText set ("打开…" / "解析…").
int readJsonFile(const QString &path, QJsonDocument &doc, QString &errorText);

// What the windows and the command-line tool share about the process, with Qt Core alone:
// the settings file, the configure folder, command names per model, and the one serial facade.
// Which device a job works on is not kept here: the device list hands a DeviceTarget to whoever
// works on it. The application object of the windows builds on it.
class AppCore : public QObject
{
    Q_OBJECT
public:
    enum ProductName {
        TQV30S = 0,
        TQV700 = 1,
        TQV701 = 2,
        HR17 = 3,
        TQV300 = 4,
        TQV301 = 5
    };
    Q_ENUM(ProductName)

    // Registers the types that cross threads, opens settings.ini in the user's folder (writing
    // the default port settings, without a port, on first start) and creates the serial facade.
    explicit AppCore(QObject *parent = nullptr);
    ~AppCore() override;

    static AppCore *instance();

    // The model data folder (see AppPaths): AIRLINKPANEL_CONFIGURE, configure/ beside the
    // executable, or the installed data folder. settings.ini lives in the user's folder.
    static QString configureDir();

    QVariant value(int key) const;
    // 0 when stored; -1 with errorText when the file could not be written (read-only folder).
    int setValue(int key, const QVariant &value, QString *errorText = nullptr);
    // Why settings.ini is not used (it is a FIFO, a device, far too large); empty when it is.
    QString settingsError() const { return settingsProblem; }

    // "0x0f（name）", or "0x0f" when product's table has no name for the command (or product
    // is invalid).
    QString commandString(const QVariant &product, int cmd);
    // The name alone from product's table; empty when there is none.
    QString commandName(const QVariant &product, int cmd);

    // The model whose names the messages of the lower layers use for commands (time-outs,
    // refusals, frame descriptions): the selected device's in the windows, the local module's
    // in the command-line tool. Invalid names commands by their code alone.
    void setMessageModel(const QVariant &product);
    QVariant messageModel() const;

    MSerial *serialPort() const { return serial; }

    // The models' data, shared by everything the program runs; the program sets it up once
    // (the windows' application, the command-line tool's main) and it outlives the core's users.
    ModelCatalog *catalog() const { return modelCatalog; }
    void setCatalog(ModelCatalog *catalog) { modelCatalog = catalog; }

    // The product named by a module's model name field; invalid for an unknown name.
    static QVariant productFromName(const QByteArray &name);
    static QString productKey(const QVariant &product);
    static QString legalNotice();
    static QString buildDate();

    // Keys of settings.ini: the port settings (a SerialSettings, kept as the plain keys of
    // SerialSettings::toKeys), and the contacts the about box shows (plain text, empty until
    // whoever installs the program fills them in).
    static constexpr int SerialSettingsKey = 0;
    static constexpr int TelephoneKey = 1;
    static constexpr int HomePageKey = 2;
    // Whether a lost port is opened again on its own when it comes back (bool).
    static constexpr int AutoReconnectKey = 3;
    // Network ports (URLs) used lately, newest first, offered by the port dialog.
    static constexpr int RecentNetworkPortsKey = 4;

private:
    void openSettings();

    // commandString.json per product value, read on first use. Messages are made on the serial
    // worker's thread too, hence the lock.
    mutable QMutex namesLock;
    QMap<int, QJsonObject> commandNames;
    QVariant namingProduct;
    QSettings *settings = nullptr;
    QString settingsProblem;
    MSerial *serial = nullptr;
    ModelCatalog *modelCatalog = nullptr;
};
