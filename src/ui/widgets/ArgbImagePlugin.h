#pragma once

#include <QImageIOPlugin>

// Makes the build-time decoded pictures (ArgbImageHandler, suffix ".argb") readable through
// every image path of Qt: style sheet urls, QIcon, QPixmap and QImage from a file name. Built
// into the program, so reading them never scans or loads the installed format plugins.
class ArgbImagePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "ArgbImagePlugin.json")
public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};
