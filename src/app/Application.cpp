/*
 * Builds the process-wide state at start-up and answers lookups against it. Settings live in an
 * INI file in the configuration folder, under numeric keys; command names come from a JSON table
 * per product, found through the static currentProduct. commandString() joins the two halves: it
 * turns a command number into hex, loads the product's table on first need and keeps it in
 * commandNames. The same method is handed out as a callback while the object lives.
 */
#include "Application.h"

#include "DeviceErrors.h"
#include "FrameProtocal.h"
#include "MSerial.h"
#include "MStyle.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMetaEnum>
#include <QSerialPortInfo>
#include <QSettings>

// Invalid as long as no known product is set; commandString() then returns bare hex.
QVariant Application::currentProduct;
QByteArray Application::currentAddress;

int readJsonFile(const QString &path, QJsonDocument &doc, QString &errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("打开%1失败：").arg(path) + file.errorString();
        return -1;
    }
    QJsonParseError parseError;
    // doc is replaced even when parsing fails, so a caller can't rely on its old content after -1.
    doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (doc.isNull() || parseError.error != QJsonParseError::NoError) {
        errorText = QStringLiteral("解析%1失败：\n").arg(path) + parseError.errorString();
        return -1;
    }
    return 0;
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("AirlinkPanel"));
    setApplicationVersion(QStringLiteral("1.0.24.0"));

    // Must precede openSettings(), which may store a SerialSettings through a QVariant.
    SerialSettings::registerMetaType();
    qRegisterMetaType<FrameProtocal>("FrameProtocal");
    qRegisterMetaType<SerialData>("SerialData");

    MStyle::install(this);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    openSettings();

    // The lambda captures this, so the destructor has to withdraw it before the tables go.
    setCommandNamer([this](int cmd) { return commandString(cmd); });

    serial = new MSerial(this);
}

Application::~Application()
{
    setCommandNamer(nullptr);
    commandNames.clear();
}

Application *Application::instance()
{
    // The cast is unchecked: it holds only where the process's application object is an
    // Application. Before one exists the result is null.
    return static_cast<Application *>(QCoreApplication::instance());
}

QString Application::configureDir()
{
    const QString overridden = qEnvironmentVariable("AIRLINKPANEL_CONFIGURE");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return applicationDirPath() + QStringLiteral("/configure");
}

QVariant Application::value(int key) const
{
    return settings->value(QString::number(key));
}

void Application::setValue(int key, const QVariant &value)
{
    settings->setValue(QString::number(key), value);
    // Writes the file at once instead of leaving it to a later event loop pass.
    settings->sync();
}

void Application::openSettings()
{
    QDir().mkpath(configureDir());
    settings = new QSettings(configureDir() + QStringLiteral("/settings.ini"), QSettings::IniFormat, this);
    // One stored key of whatever kind counts as configured, so the defaults never overwrite a
    // user's file.
    if (!settings->allKeys().isEmpty())
        return;
    SerialSettings defaults;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (!ports.isEmpty())
        defaults.portName = ports.first().portName();
    setValue(SerialSettingsKey, QVariant::fromValue(defaults));
}

QString Application::commandString(int cmd)
{
    // Lower case, padded to two digits: 5 gives "05" and 26 gives "1a". The keys in the JSON file
    // must be spelled the same way, as the lookup is case-sensitive.
    const QString hex = QStringLiteral("%1").arg(cmd, 2, 16, QLatin1Char('0'));
    QString result = QStringLiteral("0x") + hex;
    if (!currentProduct.isValid())
        return result;

    const int product = currentProduct.toInt();
    if (!commandNames.contains(product)) {
        const QString path = QStringLiteral("%1/%2/%3")
                                 .arg(configureDir(), productKey(currentProduct),
                                      QStringLiteral("commandString.json"));
        QJsonDocument doc;
        QString errorText;
        // Only a table that was read is cached. After a failure the error text is dropped, the
        // caller gets bare hex, and the next call tries the file again.
        if (readJsonFile(path, doc, errorText) == 0) {
            QMap<QString, QString> table;
            const QJsonObject root = doc.object();
            for (auto it = root.begin(); it != root.end(); ++it)
                table.insert(it.key(), it.value().toString());
            commandNames.insert(product, table);
        }
    }

    const QString name = commandNames.value(product).value(hex);
    if (!name.isEmpty())
        result += QStringLiteral("（%1）").arg(name);
    return result;
}

QVariant Application::setCurrentProduct(const QByteArray &name)
{
    const QMetaEnum products = QMetaEnum::fromType<ProductName>();
    bool ok = false;
    const int product = name.isEmpty() ? -1 : products.keyToValue(name.constData(), &ok);
    // An empty or unknown name clears the product instead of keeping the previous one; "HR17" sets
    // 3.
    if (ok)
        currentProduct = QVariant::fromValue(ProductName(product));
    else
        currentProduct = QVariant();
    return currentProduct;
}

QString Application::productKey(const QVariant &product)
{
    if (!product.isValid())
        return QString();
    // For a Q_ENUM value this is the key's name, such as "TQV700", which commandString() uses as
    // the folder name.
    return product.toString();
}

QString Application::legalNotice()
{
    return QStringLiteral("Copyright © 2026 AirlinkPanel 开发组，保留所有权利。");
}

QString Application::buildDate()
{
    // __DATE__ pads a one-digit day with an extra space, which simplified() removes.
    return QStringLiteral(__DATE__).simplified();
}
