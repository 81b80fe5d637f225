/*
 * Asks a device whether access is granted and, if not, obtains a password and sends it, prompting
 * again after a wrong one. request holds the latest frame built, and onReply() reads its write bit
 * to tell the answer to a password from the answer to the first query. Endings go through
 * finish(), where done lets only the first one count.
 */
#include "LoginCheck.h"

#include "CommandCodes.h"
#include "CommandExchange.h"
#include "DeviceErrors.h"
#include "FrameManager.h"
#include "MSerial.h"

#include <QEventLoop>

LoginCheck::LoginCheck(MSerial *port, FrameBuilder builder, QObject *parent)
    : QObject(parent), serial(port), exchange(new CommandExchange(port, this)), buildFrame(std::move(builder))
{
    connect(exchange, &CommandExchange::replied, this, &LoginCheck::onReply);
    connect(exchange, &CommandExchange::finished, this, &LoginCheck::onFinished);
}

LoginCheck::FrameBuilder LoginCheck::scriptFrames(FrameManager *frames, const QByteArray &address)
{
    // The lambda keeps the bare pointer, so frames must outlive the returned builder.
    return [frames, address](bool write, const QStringList &values) {
        FrameProtocol frame = write ? frames->writeFrame(Command::Login, values) : frames->readFrame(Command::Login, values);
        frame.setAddress(address);
        return frame;
    };
}

void LoginCheck::start()
{
    granted = false;
    gaveUp = false;
    done = false;
    errorText.clear();
    request = buildFrame(false, {});
    exchange->start({request});
}

int LoginCheck::run()
{
    QEventLoop loop;
    connect(this, &LoginCheck::finished, &loop, &QEventLoop::quit);
    start();
    // If the check ended inside start(), finished() has already been emitted and the loop would
    // wait for it in vain.
    if (!done)
        loop.exec();
    return granted ? 0 : -1;
}

void LoginCheck::onReply(int, const FrameProtocol &reply)
{
    const bool toWrite = (request.frameType & 0x01) != 0;
    if (reply.kind() == FrameProtocol::KindNormalResponse) {
        // A normal response to the password is enough by itself. For the query the first data byte
        // must be AccessGranted, and empty data counts as not granted.
        if (toWrite || (!reply.data.isEmpty() && quint8(reply.data.at(0)) == AccessGranted))
            finish(true, QString());
        else
            askPassword(tr("请输入密码！"));
        return;
    }
    if (toWrite && !reply.data.isEmpty() && quint8(reply.data.at(0)) == DeviceError::WrongPassword) {
        askPassword(tr("密码错误！"));
        return;
    }
    finish(false, abnormalResponseText(reply, serial->commandName(reply.cmd)));
}

void LoginCheck::onFinished(int status)
{
    // A reply already decided (or sent the next request); only failures end the check here.
    if (status != 0 && !done)
        finish(false, exchange->errorString());
}

void LoginCheck::askPassword(const QString &prompt)
{
    QString password;
    if (!passwordSource || !passwordSource(prompt, password)) {
        gaveUp = true;
        finish(false, tr("取消登陆！"));
        return;
    }
    emit progress(prompt);
    request = buildFrame(true, {QStringLiteral("1"), password});
    if (!(request.frameType & 0x01)) {
        // The model's script could not build the login; a read must not pass for it.
        finish(false, tr("命令%1的写入数据生成失败，未发送！").arg(serial->commandName(Command::Login)));
        return;
    }
    // The reply that brought us here ends the current run first; send on the next turn.
    QMetaObject::invokeMethod(this, [this] { if (!done) exchange->start({request}); }, Qt::QueuedConnection);
}

void LoginCheck::finish(bool ok, const QString &text)
{
    if (done)
        return;
    // Set before abort(), which may emit the exchange's finished(-1) straight back into
    // onFinished(); with done set, that is ignored.
    done = true;
    granted = ok;
    errorText = text;
    exchange->abort();
    emit finished(ok);
}
