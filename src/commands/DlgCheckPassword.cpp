/*
 * Runs the login exchange as a chain of replies. exec() sends the read request; serialFrame()
 * ignores frames that do not answer the current request, and either closes with success or calls
 * askPassword(), which sends a write request whose reply comes back to serialFrame().
 */
#include "DlgCheckPassword.h"

#include "AbstractPropertyWin.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "DlgLoginPassword.h"

DlgCheckPassword::DlgCheckPassword(MSerial *serialPort, AbstractPropertyWin *propertyWin,
                                   QWidget *parent)
    : DlgProgress(serialPort, parent)
    , window(propertyWin)
{
    setTitle(QStringLiteral("检查登陆密码"));
}

int DlgCheckPassword::exec()
{
    setMaximum(0);
    request = window->makeReadFrame(Command::Login, {});
    sendFrame(request);
    return QDialog::exec();
}

void DlgCheckPassword::serialFrame(const FrameProtocal &fp)
{
    lastFrame = fp;
    if (!isReplyTo(request, fp))
        return;

    const bool toWrite = fp.frameType & 0x01;
    switch (fp.kind()) {
    case FrameProtocal::KindNormalResponse:
        // An accepted write is enough by itself; a read must carry 1 as its first data byte.
        if (toWrite || (!fp.data.isEmpty() && quint8(fp.data.at(0)) == 1)) {
            success = true;
            close();
        } else {
            askPassword(QStringLiteral("请输入密码！"));
        }
        break;
    case FrameProtocal::KindAbnormalResponse:
        if (toWrite && !fp.data.isEmpty() && quint8(fp.data.at(0)) == DeviceError::WrongPassword)
            askPassword(QStringLiteral("密码错误！"));
        else
            serialError(abnormalResponseText(fp));
        break;
    default:
        break;
    }
}

void DlgCheckPassword::askPassword(const QString &prompt)
{
    DlgLoginPassword login(this);
    login.setPrompt(prompt);
    if (login.exec() == QDialog::Accepted) {
        // Replaces the stored request, so the next reply is matched against this write.
        request = window->makeWriteFrame(Command::Login, {QStringLiteral("1"), login.password()});
        sendFrame(request);
        return;
    }
    // On cancel nothing more is sent and success stays false.
    setMaximum(100);
    setValue(100);
    appendText(QStringLiteral("取消登陆！"));
}
