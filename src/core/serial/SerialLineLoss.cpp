/*
 * Recognises a lost line by its error code or its text and words it for the operator. explain()
 * needs an exact match with systemText(), so a loss reported in other words is passed on
 * unchanged.
 */
#include "SerialLineLoss.h"

#include <QSerialPort>

#include <cerrno>

bool SerialLineLoss::isLineLoss(int code)
{
    return code == QSerialPort::ResourceError;
}

QString SerialLineLoss::reason()
{
    return tr("串口连接已断开（设备被拔出或线路中断）");
}

QString SerialLineLoss::systemText()
{
    return qt_error_string(EIO);
}

QString SerialLineLoss::explain(const QString &errorText)
{
    return errorText == systemText() ? reason() : errorText;
}

QString SerialLineLoss::advice(const QString &port)
{
    const QString which = port.isEmpty() ? tr("串口") : tr("串口%1").arg(port);
    return tr("%1的连接已断开：设备被拔出或线路中断，正在进行的操作已停止。\n"
              "请检查设备和连接线并重新插好。端口再次出现时程序会提示重新连接"
              "（在串口设置中勾选“端口恢复后自动重连”则自动重连）；"
              "设备列表已保留，重连后无需重新搜索。").arg(which);
}
