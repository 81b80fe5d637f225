#pragma once

#include "AppCore.h"
#include "ModelCatalog.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QVariant>

class MSerial;

// The process of the windows: the toolkit's application object with the style and font, on
// top of the core that the command-line tool shares (settings, configure folder, command
// names, the serial facade).
class Application : public QApplication
{
    Q_OBJECT
public:
    using ProductName = AppCore::ProductName;
    static constexpr ProductName TQV30S = AppCore::TQV30S;
    static constexpr ProductName TQV700 = AppCore::TQV700;
    static constexpr ProductName TQV701 = AppCore::TQV701;
    static constexpr ProductName HR17 = AppCore::HR17;
    static constexpr ProductName TQV300 = AppCore::TQV300;
    static constexpr ProductName TQV301 = AppCore::TQV301;

    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();
    static QString uiFontFamily();
    AppCore *core() const { return appCore; }

    static QString configureDir() { return AppCore::configureDir(); }

    QVariant value(int key) const { return appCore->value(key); }
    int setValue(int key, const QVariant &value, QString *errorText = nullptr)
    {
        return appCore->setValue(key, value, errorText);
    }

    QString commandString(const QVariant &product, int cmd) { return appCore->commandString(product, cmd); }

    MSerial *serialPort() const { return appCore->serialPort(); }
    // The models' data every window asks for.
    ModelCatalog *catalog() { return &models; }

    static QVariant productFromName(const QByteArray &name) { return AppCore::productFromName(name); }
    static QString productKey(const QVariant &product) { return AppCore::productKey(product); }
    static QString legalNotice() { return AppCore::legalNotice(); }
    static QString buildDate() { return AppCore::buildDate(); }

    static constexpr int SerialSettingsKey = AppCore::SerialSettingsKey;
    static constexpr int TelephoneKey = AppCore::TelephoneKey;
    static constexpr int HomePageKey = AppCore::HomePageKey;
    static constexpr int AutoReconnectKey = AppCore::AutoReconnectKey;
    static constexpr int RecentNetworkPortsKey = AppCore::RecentNetworkPortsKey;

private:
    // Declared first: the core and the windows that use it go before it.
    ModelCatalog models;
    AppCore *appCore = nullptr;
};
