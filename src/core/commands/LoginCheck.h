#pragma once

#include "FrameProtocol.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CommandExchange;
class FrameManager;
class MSerial;

// The module's login (command 0x19): ask whether access is granted; if not, ask for the
// password, send it, and ask again after a wrong one. Frames come from the model's script and
// are addressed to the given device. Who is asked for the password is the caller's: the
// windows show a prompt, the command-line tool answers from its option.
class LoginCheck : public QObject
{
    Q_OBJECT
public:
    // Returns false when the operator gives up; otherwise fills password (may be empty).
    using PasswordSource = std::function<bool(const QString &prompt, QString &password)>;
    // The 0x19 read (write false) or write frame with the given values, addressed.
    using FrameBuilder = std::function<FrameProtocol(bool write, const QStringList &values)>;

    LoginCheck(MSerial *serial, FrameBuilder builder, QObject *parent = nullptr);
    // Frames from the model's script, addressed to address.
    static FrameBuilder scriptFrames(FrameManager *frames, const QByteArray &address);

    void setPasswordSource(PasswordSource source) { passwordSource = std::move(source); }

    // Starts the check; finished(true) once access is granted.
    void start();
    // Blocks in a local event loop; 0 when access was granted, -1 with errorString().
    int run();

    bool passed() const { return granted; }
    bool cancelled() const { return gaveUp; }
    QString errorString() const { return errorText; }

    static constexpr quint8 AccessGranted = 1;

signals:
    // The prompt is being shown or the password was sent (for a progress text).
    void progress(const QString &text);
    void finished(bool passed);

private:
    void onReply(int index, const FrameProtocol &reply);
    void onFinished(int status);
    void askPassword(const QString &prompt);
    void finish(bool ok, const QString &text);

    MSerial *serial;
    CommandExchange *exchange;
    FrameBuilder buildFrame;
    PasswordSource passwordSource;
    FrameProtocol request;
    QString errorText;
    bool granted = false;
    bool gaveUp = false;
    bool done = true;
};
