#pragma once

#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QMap>
#include <QString>
#include <QVariant>

class QSettings;
class MSerial;

// Reads a JSON file; 0 with doc filled, or -1 with errorText set ("打开…" / "解析…").
int readJsonFile(const QString &path, QJsonDocument &doc, QString &errorText);

// The process: settings, configuration folder, command names and the current device.
class Application : public QApplication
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

    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    // The "configure" folder beside the executable. AIRLINKPANEL_CONFIGURE names another
    // folder, for running several copies (or tests) side by side.
    static QString configureDir();

    QVariant value(int key) const;
    void setValue(int key, const QVariant &value);

    QString commandString(int cmd);

    MSerial *serialPort() const { return serial; }

    static QVariant setCurrentProduct(const QByteArray &name);
    static QString productKey(const QVariant &product);
    static QString legalNotice();
    static QString buildDate();

    static QVariant currentProduct;
    static QByteArray currentAddress;

    // Key of the port settings in settings.ini.
    static constexpr int SerialSettingsKey = 0;

private:
    void openSettings();

    // Command-name tables per product value, filled on first use.
    QMap<int, QMap<QString, QString>> commandNames;
    QSettings *settings = nullptr;
    MSerial *serial = nullptr;
};
