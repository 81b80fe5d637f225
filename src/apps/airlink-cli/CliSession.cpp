/*
 * Ties a run to one module: opens the port, asks the local module what it is and loads the data of
 * that model. open() has to succeed before login() or commandCode() is used, because it sets the
 * model key, the frames and the property table they work with. Waiting for the port or for a
 * password happens in local event loops, so signals still arrive meanwhile. Once the session is
 * stopped, exchange() and login() begin nothing new. The addresses already logged in are
 * remembered for the life of the session.
 */
#include "CliSession.h"

#include "AppCore.h"
#include "ByteHelpers.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CommandCodes.h"
#include "CommandExchange.h"
#include "DeviceErrors.h"
#include "DeviceFormat.h"
#include "FrameManager.h"
#include "LoginCheck.h"
#include "ModelCatalog.h"
#include "MSerial.h"
#include "PortAccess.h"
#include "SerialLink.h"
#include "SerialPortList.h"
#include "SerialSettings.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

// Takes the application's own port and its stored settings; the constructor below is given both by
// its caller.
CliSession::CliSession(AppCore *appCore, const CliOptions &cliOptions, const CliOutput &out, QObject *parent)
    : CliSession(appCore, appCore->serialPort(), SerialSettings::fromStored(appCore->value(AppCore::SerialSettingsKey)),
                 cliOptions, out, parent)
{
}

CliSession::CliSession(AppCore *appCore, MSerial *serial, const SerialSettings &storedSettings,
                       const CliOptions &cliOptions, const CliOutput &out, QObject *parent)
    : QObject(parent), core(appCore), port(serial), stored(storedSettings), options(cliOptions), output(out)
    // Only a run on one port asks: several at once would ask over each other.
    , terminalPrompt(!cliOptions.manyPorts() && isatty(STDIN_FILENO) && isatty(STDERR_FILENO))
{
}

MSerial *CliSession::serial() const
{
    return port;
}

// A timeout from the options wins when it is above zero; otherwise the stored one holds.
// openPort() applies the same rule to the settings it opens with.
int CliSession::timeout() const
{
    if (options.timeout > 0)
        return options.timeout;
    return stored.timeout;
}

// Makes a blocking call out of the port's asynchronous open, with the options laid over the stored
// settings.
int CliSession::openPort()
{
    SerialSettings settings = stored;
    // A network name is left alone, since making it absolute would turn it into a path below the
    // current directory.
    if (!options.port.isEmpty())
        settings.portName = SerialLink::isNetworkName(options.port) ? options.port
                                                                    : QFileInfo(options.port).absoluteFilePath();
    if (options.baud > 0)
        settings.baudRate = options.baud;
    if (options.timeout > 0)
        settings.timeout = options.timeout;
    if (settings.portName.isEmpty()) {
        // Never a port the user did not choose.
        output.error(tr("没有指定端口：用 --port PATH 或环境变量 AIRLINK_PORT 指定（airlink-cli ports 列出系统的串口），"
                                    "或先在窗口程序里连接一次。"));
        return Usage;
    }

    QEventLoop loop;
    QString failure;
    int failureCode = QSerialPort::NoError;
    bool opened = false;
    bool answered = false;
    // Two flags are needed: an error is also an answer, whereas the timer only ends the loop and
    // leaves both false, which leads to the message about no response.
    connect(serial(), &MSerial::serialOpen, &loop, [&] {
        opened = answered = true;
        loop.quit();
    });
    connect(serial(), &MSerial::serialAsyncError, &loop, [&](int code, const QString &text) {
        failureCode = code;
        failure = text;
        answered = true;
        loop.quit();
    });
    // The worker always answers an open; the bound only keeps a broken system from hanging us.
    QTimer::singleShot(OpenAnswerBound, &loop, &QEventLoop::quit);
    // Called after the connections are made. If the answer arrives during the call itself, the
    // loop is not entered, as its quit() would already have passed.
    serial()->open(settings);
    if (!answered)
        loop.exec();
    // The lambdas write to locals of this call, so no later signal of the port may reach them.
    disconnect(serial(), nullptr, &loop, nullptr);
    if (!opened) {
        const QString text = answered
            ? PortAccess::openFailure(SerialPortList::resolve(settings.portName),
                                      QSerialPort::SerialPortError(failureCode), failure)
            : tr("端口%1没有打开：系统没有回应。").arg(settings.portName);
        for (const QString &line : text.split(QLatin1Char('\n')))
            output.error(line);
        if (failureCode == QSerialPort::DeviceNotFoundError)
            output.error(tr("airlink-cli ports 列出系统现有的串口。"));
        return Refused;
    }
    return Ok;
}

int CliSession::open()
{
    const int opened = openPort();
    if (opened != Ok)
        return opened;
    // A noisy line may lose the first answer; the local module is asked up to three times.
    int status = Refused;
    for (int attempt = 0; attempt < LocalReadAttempts && status != Ok; ++attempt) {
        CommandExchange runner(serial());
        status = runner.exchange(FrameProtocol::readRequest(Command::BasicProperties), local, timeout()) == 0 ? Ok : Refused;
        // A failed try stays silent while another follows. The error is printed on the last try,
        // or at once when the port has closed or the run was stopped.
        if (status != Ok && (attempt + 1 == LocalReadAttempts || !serial()->isOpen() || stopped)) {
            output.error(runner.errorString());
            return Refused;
        }
    }
    if (local.kind() != FrameProtocol::KindNormalResponse) {
        output.error(abnormalResponseText(local));
        return Refused;
    }
    const QByteArray name = basicPropertyMap(local).value(BasicTag::ModelName);
    product = AppCore::productFromName(name);
    if (!product.isValid()) {
        output.error(tr("不支持的型号：%1").arg(QString::fromUtf8(name).remove(QChar(0))));
        return Refused;
    }
    modelKey = AppCore::productKey(product);
    // Damaged model data is refused before anything of the model is sent.
    QString refusal;
    data = core->catalog()->model(product, &refusal);
    // Data can load and still carry a script message; that counts as a refusal too. The data is
    // then dropped, and commandName() goes back to the names from core.
    if (data && !data->itemScriptMessage().isEmpty())
        refusal = data->itemScriptMessage();
    if (!data || !refusal.isEmpty()) {
        data.reset();
        for (const QString &line : refusal.split(QLatin1Char('\n')))
            output.error(line);
        return Usage;
    }
    properties = data->properties();
    // The model is this session's own: several sessions may run at once, one per port, each on
    // its thread with its facade. Every request on this line is named from the model's table.
    port->setCommandNames([names = data](int cmd) { return names->commandString(cmd); });
    // The one session of a single port also names the messages of the tools it runs.
    if (QThread::currentThread() == core->thread())
        core->setMessageModel(product);
    // Owned by this session as its parent. It comes last, so it exists only when the model was
    // accepted.
    frameManager = new FrameManager(product, data->scriptFile(), data->scriptSource(), data->scriptError(), this);
    return Ok;
}

// Separators are dropped before counting: "12 34", "12:34" and "0x1234" all give the bytes 0x12
// and 0x34. "1:2" leaves two digits and is refused. The address is left untouched on failure.
int CliSession::parseAddress(const QString &text, QByteArray &address) const
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    digits.remove(QRegularExpression(QStringLiteral("[\\s:.-]")));
    if (digits.size() != 4 || digits.contains(QRegularExpression(QStringLiteral("[^0-9a-fA-F]")))) {
        output.error(tr("短地址应为两个字节的十六进制（如 12 34）：%1").arg(text));
        return Usage;
    }
    address = QByteArray::fromHex(digits.toLatin1());
    return Ok;
}

int CliSession::exchange(const FrameProtocol &request, FrameProtocol &reply)
{
    if (stopped)
        return Refused;
    CommandExchange runner(serial());
    if (runner.exchange(request, reply, timeout()) != 0) {
        lastExchangeError = runner.errorString();
        output.error(lastExchangeError);
        return Refused;
    }
    return Ok;
}

// Logs in once per address, so a run of many writes pays for it only the first time. An empty
// address is an entry like any other.
int CliSession::login(const QByteArray &address)
{
    if (stopped)
        return Refused;
    if (loggedIn.contains(address))
        return Ok;
    // A model whose script lacks this function is taken to need no login, and the address is
    // recorded as done.
    if (!frameManager->hasFunction(QStringLiteral("%1.read_19").arg(modelKey))) {
        // A look-up that hung says nothing about the login: nothing is written then.
        if (frameManager->lastCall() == FrameManager::CallRanOver) {
            output.error(frameManager->callError());
            return Refused;
        }
        loggedIn << address;
        return Ok;
    }
    LoginCheck check(serial(), LoginCheck::scriptFrames(frameManager, address));
    bool offered = false;
    QString lastPrompt;
    // The password is offered once. Being asked again means it was not accepted, and returning
    // false then ends the check instead of repeating it.
    check.setPasswordSource([&](const QString &prompt, QString &password) {
        lastPrompt = prompt;
        if (offered)
            return false;
        // A password from the options goes before the prompt, which is used only when the run may
        // ask on the terminal.
        if (options.hasPassword) {
            password = options.password;
        } else if (!terminalPrompt || promptPassword(password) != Ok) {
            return false;
        }
        offered = true;
        return true;
    });
    if (check.run() != 0) {
        // The source returns false both with no password to give and after one was turned down;
        // the flag tells which message fits.
        if (check.cancelled())
            output.error(offered ? tr("登陆失败：密码错误")
                                 : tr("模块需要登陆：用 --password-file FILE、环境变量 AIRLINK_PASSWORD 或 --password 给出密码"));
        else
            output.error(check.errorString());
        return Refused;
    }
    loggedIn << address;
    return Ok;
}

// Sets the password only when a whole line was read; end of input, a read error or an interrupt
// gives Refused.
int CliSession::promptPassword(QString &password)
{
    termios saved = {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return Refused;
    termios silent = saved;
    silent.c_lflag &= tcflag_t(~ECHO);
    // The flush also discards what was typed before the prompt, so it does not become part of the
    // password.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    output.endProgress();
    std::fputs(tr("模块的密码：").toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Read in the event loop, so that Ctrl-C still ends the run while the prompt waits.
    QEventLoop loop;
    QByteArray line;
    bool ended = false;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char c = 0;
        // Takes one byte per activation; the notifier fires again while more is waiting. Zero or a
        // negative count ends the loop without marking the line as complete.
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1 && c != '\n') {
            line.append(c);
            return;
        }
        ended = n == 1;
        loop.quit();
    });
    connect(this, &CliSession::interrupted, &loop, &QEventLoop::quit);
    if (!stopped)
        loop.exec();
    // No return lies between switching the echo off and this line, so the terminal gets its
    // settings back on an interrupt too.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
    if (!ended || stopped)
        return Refused;
    password = QString::fromUtf8(line);
    return Ok;
}

// Numbers are read as hex with or without the prefix: "10" is command 16. They count only if the
// model has fields for that code, so a name made of hex digits can still be found below.
int CliSession::commandCode(const QString &text, int &cmd) const
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const int code = digits.toInt(&ok, 16);
    if (ok && code >= 0 && code <= 0xFF && properties.fields(code).size() > 0) {
        cmd = code;
        return Ok;
    }
    for (int candidate : properties.commands()) {
        if (commandName(candidate) == text || properties.commandTitle(candidate) == text) {
            cmd = candidate;
            return Ok;
        }
    }
    output.error(tr("%1型号没有命令：%2").arg(modelKey, text));
    return Usage;
}

// An empty type is reported as number 0.
QJsonObject CliSession::deviceType(const QByteArray &type) const
{
    const QStringList names = properties.deviceTypeNames();
    return QJsonObject{{QStringLiteral("number"), type.isEmpty() ? 0 : int(quint8(type.at(0)))},
                       {QStringLiteral("name"), DeviceFormat::deviceType(names, type)}};
}

// Before open() has loaded a model, and after it refused one, the name comes from core instead.
QString CliSession::commandName(int cmd) const
{
    return data ? data->commandName(cmd) : core->commandName(product, cmd);
}
