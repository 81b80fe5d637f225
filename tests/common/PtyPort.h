#pragma once

#include <QString>

// A real pseudo-terminal reachable through a symbolic link, standing in for an adapter that
// can be plugged in (constructed) and pulled out (destroyed).
class PtyPort
{
public:
    explicit PtyPort(const QString &linkPath);
    ~PtyPort();
    PtyPort(const PtyPort &) = delete;
    PtyPort &operator=(const PtyPort &) = delete;

    bool isValid() const { return master >= 0; }
    QString link() const { return linkPath; }
    QString slave() const { return slavePath; }
    // The module's end: what is written here arrives at whoever opened the link.
    int masterFd() const { return master; }

private:
    QString linkPath;
    QString slavePath;
    int master = -1;
};
