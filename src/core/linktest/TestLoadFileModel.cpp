/*
 * Feeds the inherited echo test from a file held in memory, moving offset forward by one chunk per
 * frame built.
 */
#include "TestLoadFileModel.h"

#include <QFile>

TestLoadFileModel::TestLoadFileModel(MSerial *serialPort, QObject *parent)
    : TestLoadDataModel(LoadFile, serialPort, parent)
{
}

int TestLoadFileModel::configure(const TestSettings &settings)
{
    TestLoadDataModel::configure(settings);
    contents.clear();
    offset = 0;
    if (settings.filePath.isEmpty()) {
        stopRun();
        setError(tr("请选择测试发送文件！"));
        return -1;
    }
    QFile file(settings.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        stopRun();
        setError(tr("打开%1失败:%2").arg(file.fileName(), file.errorString()));
        return -1;
    }
    contents = file.readAll();
    return 0;
}

bool TestLoadFileModel::isFinished() const
{
    return offset >= contents.size();
}

FrameProtocol TestLoadFileModel::buildFrame()
{
    // Kept in payload because the inherited onFrame() compares the echo with it. 300 bytes at a
    // frame size of 128 go out as 128, 128 and 44.
    payload = contents.mid(offset, qMax(0, config.frameSize));
    offset += payload.size();
    return TestLoadDataModel::buildFrame();
}
