#pragma once

#include "TestLoadDataModel.h"

#include <QByteArray>

// The echo test with a file: sends the file in chunks of the frame size, each chunk echoed
// back like a payload. The run ends once the whole file has been sent.
class TestLoadFileModel : public TestLoadDataModel
{
    Q_OBJECT
public:
    explicit TestLoadFileModel(MSerial *serial, QObject *parent = nullptr);

    // Reads the whole file as well; -1 when none is chosen or it cannot be read.
    int configure(const TestSettings &settings) override;
    bool isFinished() const override;

protected:
    FrameProtocol buildFrame() override;

private:
    QByteArray contents;
    int offset = 0;
};
