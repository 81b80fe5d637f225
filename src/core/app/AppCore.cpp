#include "AppCore.h"

#include "AppPaths.h"
#include "DeviceErrors.h"
#include "DeviceTarget.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "ModelText.h"
#include "SafeFile.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMetaEnum>
#include <QSettings>

static AppCore *theCore = nullptr;

int readJsonFile(const QString &path, QJsonDocument &doc, QString &errorText)
{
    // Model data is a few hundred kilobytes; a FIFO or device in its place is refused at once.
    constexpr qint64 MaxJsonBytes = 16 * 1024 * 1024;
    QByteArray bytes;
    QString reason;
    if (SafeFile::read(path, MaxJsonBytes, &bytes, &reason) != 0) {
        errorText = QCoreApplication::translate("AppCore", "打开%1失败：%2").arg(path, reason);
        return -1;
    }
    QJsonParseError parseError;
    doc = QJsonDocument::fromJson(bytes, &parseError);
    if (doc.isNull() || parseError.error != QJsonParseError::NoError) {
        errorText = QCoreApplication::translate("AppCore", "解析%1失败：\n%2").arg(path, parseError.errorString());
        return -1;
    }
    return 0;
}

AppCore::AppCore(QObject *parent)
    : QObject(parent)
{
    SerialSettings::registerMetaType();
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    qRegisterMetaType<DeviceTarget>("DeviceTarget");

    openSettings();

    setCommandNamer([this](int cmd) { return commandString(messageModel(), cmd); });
    theCore = this;

    serial = new MSerial(this);
}

AppCore::~AppCore()
{
    setCommandNamer(nullptr);
    if (theCore == this)
        theCore = nullptr;
    commandNames.clear();
}

AppCore *AppCore::instance()
{
    return theCore;
}

QString AppCore::configureDir()
{
    return AppPaths::configureDir();
}

QVariant AppCore::value(int key) const
{
    if (!settings)
        return QVariant();
    // The port settings live as plain keys; a file whose blob could not be migrated (a
    // read-only one) is still read.
    if (key == SerialSettingsKey && SerialSettings::hasKeys(*settings))
        return SerialSettings::fromKeys(*settings);
    return settings->value(QString::number(key));
}

int AppCore::setValue(int key, const QVariant &value, QString *errorText)
{
    if (!settings) {
        if (errorText)
            *errorText = settingsProblem;
        return -1;
    }
    bool stored = false;
    if (key == SerialSettingsKey && value.userType() == qMetaTypeId<SerialSettings>())
        stored = SettingsFile::store(settings->fileName(), value.value<SerialSettings>().toKeys(),
                                     {QString::number(key)});
    else
        stored = SettingsFile::store(settings->fileName(), QString::number(key), value);
    if (!stored) {
        if (errorText)
            *errorText = tr("保存%1失败。").arg(QDir::toNativeSeparators(settings->fileName()));
        return -1;
    }
    settings->sync();
    return 0;
}

void AppCore::openSettings()
{
    const QString file = AppPaths::userFile(QStringLiteral("settings.ini"));
    // Not opened at all when it is no settings file (a FIFO would block the start for good):
    // the program runs on the defaults and says why nothing can be stored.
    if (SettingsFile::check(file, &settingsProblem) != 0)
        return;
    settings = new QSettings(file, QSettings::IniFormat, this);
    // Older versions kept the port settings as one binary value under "0": taken over once
    // into the plain keys (which then stand), kept as it is when the file cannot be written.
    const QString oldKey = QString::number(SerialSettingsKey);
    if (settings->contains(oldKey) && !SerialSettings::hasKeys(*settings)) {
        const SerialSettings old = SerialSettings::fromStored(settings->value(oldKey));
        setValue(SerialSettingsKey, QVariant::fromValue(old));
    }
    if (!settings->allKeys().isEmpty())
        return;
    // No port name: a port is opened only once the user has chosen it (the port dialog
    // preselects the first one, but nothing is stored until it is confirmed).
    setValue(SerialSettingsKey, QVariant::fromValue(SerialSettings()));
    setValue(TelephoneKey, QString());
    setValue(HomePageKey, QString());
}

QString AppCore::commandString(const QVariant &product, int cmd)
{
    QString result = QStringLiteral("0x%1").arg(cmd, 2, 16, QLatin1Char('0'));
    const QString name = commandName(product, cmd);
    if (!name.isEmpty())
        result = tr("%1（%2）").arg(result, name);
    return result;
}

QString AppCore::commandName(const QVariant &product, int cmd)
{
    if (!product.isValid())
        return QString();

    const int key = product.toInt();
    QMutexLocker locker(&namesLock);
    if (!commandNames.contains(key)) {
        const QString path = QStringLiteral("%1/%2/%3")
                                 .arg(configureDir(), productKey(product), QStringLiteral("commandString.json"));
        QJsonDocument doc;
        QString errorText;
        if (readJsonFile(path, doc, errorText) == 0) {
            commandNames.insert(key, doc.object());
        }
    }
    // Both languages are kept: the interface language may change while the table is cached.
    return ModelText::text(commandNames.value(key), QStringLiteral("%1").arg(cmd, 2, 16, QLatin1Char('0')));
}

void AppCore::setMessageModel(const QVariant &product)
{
    QMutexLocker locker(&namesLock);
    namingProduct = product;
}

QVariant AppCore::messageModel() const
{
    QMutexLocker locker(&namesLock);
    return namingProduct;
}

QVariant AppCore::productFromName(const QByteArray &name)
{
    // A module's fixed-length name field comes padded with NUL bytes; anything else must be
    // exactly a key (keyToValue would also take "AppCore::HR17" or stop at an inner NUL).
    QByteArray key = name;
    while (key.endsWith('\0'))
        key.chop(1);
    const QMetaEnum products = QMetaEnum::fromType<ProductName>();
    if (key.isEmpty() || key.contains('\0'))
        return QVariant();
    for (int i = 0; i < products.keyCount(); ++i) {
        if (key == products.key(i))
            return QVariant::fromValue(ProductName(products.value(i)));
    }
    return QVariant();
}

QString AppCore::productKey(const QVariant &product)
{
    if (!product.isValid())
        return QString();
    // A product given by its enumeration value is named by its key.
    if (product.userType() == qMetaTypeId<ProductName>())
        return QString::fromLatin1(QMetaEnum::fromType<ProductName>().valueToKey(product.toInt()));
    return product.toString();
}

QString AppCore::legalNotice()
{
    return tr("Copyright © 2026 AirlinkPanel 开发组，保留所有权利。");
}

QString AppCore::buildDate()
{
    return QStringLiteral(__DATE__).simplified();
}
