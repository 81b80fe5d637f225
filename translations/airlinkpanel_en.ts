<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AbstarctAddRemoteDevice</name>
    <message>
        <source>添加远程设备</source>
        <translation>Add remote devices</translation>
    </message>
    <message>
        <source>超时：</source>
        <translation>Timeout:</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>设备：0</source>
        <translation>Devices: 0</translation>
    </message>
    <message>
        <source>添加全部</source>
        <translation>Add all</translation>
    </message>
    <message>
        <source>%1：</source>
        <translation>%1: </translation>
    </message>
    <message>
        <source>添加远程</source>
        <translation>Add remote devices</translation>
    </message>
    <message>
        <source>搜索到的设备已达上限%1个，搜索已停止。</source>
        <translation>The search found the most devices it can list (%1) and stopped.</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>没有搜索到设备！</source>
        <translation>No devices found.</translation>
    </message>
    <message>
        <source>设备：%1</source>
        <translation>Devices: %1</translation>
    </message>
    <message>
        <source>增加%1个设备。</source>
        <translation>Devices added: %1.</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>AbstractDeviceList</name>
    <message>
        <source>%1：</source>
        <translation>%1: </translation>
    </message>
</context>
<context>
    <name>AbstractPropertyWin</name>
    <message>
        <source>设置已保存（%1项）</source>
        <translation>Settings saved (%1 items)</translation>
    </message>
    <message>
        <source>展开</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Firmware upgrade</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>基本属性</source>
        <translation>Basic properties</translation>
    </message>
    <message>
        <source>其他属性</source>
        <translation>Other properties</translation>
    </message>
    <message>
        <source>执行%1中命令%2的选项脚本失败！
%3</source>
        <translation>The item script of command %2 in %1 failed.
%3</translation>
    </message>
    <message>
        <source>命令%1：%2</source>
        <translation>Command %1: %2</translation>
    </message>
    <message>
        <source>命令%1的写入数据生成失败，未发送！
%2</source>
        <translation>Could not build the data to write for command %1; nothing was sent.
%2</translation>
    </message>
    <message>
        <source>获取基本属性</source>
        <translation>Read basic properties</translation>
    </message>
    <message>
        <source>获取其他属性</source>
        <translation>Read other properties</translation>
    </message>
    <message>
        <source>确定恢复出厂设置？</source>
        <translation>Restore the factory settings?</translation>
    </message>
    <message>
        <source>命令%1编辑项有错误！</source>
        <translation>Invalid values for command %1.</translation>
    </message>
    <message>
        <source>属性没有改变！</source>
        <translation>Nothing has changed.</translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation>Save settings</translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>设备个数</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation>Delete device</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>设备列表（%1，串口已断开）</source>
        <translation>Device list (%1, port disconnected)</translation>
    </message>
    <message>
        <source>串口已断开，设备暂时无法访问；重新连接后列表继续可用</source>
        <translation>The serial port is disconnected and the devices cannot be reached; the list is usable again after reconnecting</translation>
    </message>
    <message>
        <source>串口%1已重新出现，是否重新连接？</source>
        <translation>Serial port %1 is back. Reconnect?</translation>
    </message>
    <message>
        <source>search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>设备列表（%1）</source>
        <translation>Device list (%1)</translation>
    </message>
    <message>
        <source>断开串口</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>连接串口</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>添加本地设备</source>
        <translation>Add local device</translation>
    </message>
    <message>
        <source>添加远程设备</source>
        <translation>Add remote devices</translation>
    </message>
    <message>
        <source>确定断开串口？</source>
        <translation>Disconnect the serial port?</translation>
    </message>
    <message>
        <source>%1端口设置只用于本次运行。</source>
        <translation>%1 The port settings apply to this run only.</translation>
    </message>
    <message>
        <source>串口错误:%1</source>
        <translation>Serial port error: %1</translation>
    </message>
    <message>
        <source>没有&quot;%1&quot;配置！</source>
        <translation>No configuration for &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>创建deviceList失败！</source>
        <translation>Could not create the device list.</translation>
    </message>
    <message>
        <source>创建addRemoteDevice失败！</source>
        <translation>Could not create the remote device search.</translation>
    </message>
    <message>
        <source>删除本地会清掉所有设备！</source>
        <translation>Deleting the local device removes all devices.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>获取基本属性</source>
        <translation>Read basic properties</translation>
    </message>
    <message>
        <source>获取其他属性</source>
        <translation>Read other properties</translation>
    </message>
</context>
<context>
    <name>DialogSetting</name>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>数据位：</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <source>校验位：</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>停止位：</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>超时：</source>
        <translation>Timeout:</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>端口恢复后自动重连</source>
        <translation>Reconnect when the port comes back</translation>
    </message>
    <message>
        <source>设备被拔出后再插回（同一端口再次出现）时自动重新连接，不再询问</source>
        <translation>When the device is unplugged and plugged in again (the same port comes back), connect again without asking</translation>
    </message>
    <message>
        <source>(已使用)</source>
        <translation>(in use)</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Serial port settings</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>偶校验</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>奇校验</source>
        <translation>Odd</translation>
    </message>
</context>
<context>
    <name>DlgCheckPassword</name>
    <message>
        <source>检查登陆密码</source>
        <translation>Check login password</translation>
    </message>
    <message>
        <source>取消登陆！</source>
        <translation>Login cancelled.</translation>
    </message>
</context>
<context>
    <name>DlgCmdHelp</name>
    <message>
        <source>过滤:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished">Delete</translation>
    </message>
    <message>
        <source>导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgFrameEdit</name>
    <message>
        <source>通信类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单播</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组播</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>广播</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ff ff</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧序号：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下发命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>异常应答</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主动上报</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读写类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存使能：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>禁止保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>生成帧：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据最多%1字节，帧未生成！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgFrameParse</name>
    <message>
        <source>0bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第一帧后还有%1字节</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgFrameless</name>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DlgInfo</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>%1 %2
Build on %3</source>
        <translation>%1 %2
Built on %3</translation>
    </message>
    <message>
        <source>电话：%1</source>
        <translation>Telephone: %1</translation>
    </message>
    <message>
        <source>主页：%1</source>
        <translation>Home page: %1</translation>
    </message>
</context>
<context>
    <name>DlgLoginPassword</name>
    <message>
        <source>label</source>
        <translation>label</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>登陆密码</source>
        <translation>Login password</translation>
    </message>
</context>
<context>
    <name>DlgMessageBox</name>
    <message>
        <source>label</source>
        <translation>label</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>DlgNetwork</name>
    <message>
        <source>设备类型0xb：</source>
        <translation>Device type 0xb:</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设备类型：</source>
        <translation>Device type:</translation>
    </message>
    <message>
        <source>协调器</source>
        <translation>Coordinator</translation>
    </message>
    <message>
        <source>路由</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>End device</translation>
    </message>
    <message>
        <source>睡眠终端</source>
        <translation>Sleepy end device</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>自组网0x26：</source>
        <translation>Self-organizing network 0x26:</translation>
    </message>
    <message>
        <source>使能：</source>
        <translation>Enabled:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>On</translation>
    </message>
    <message>
        <source>允许加入网络0x29(ms)：</source>
        <translation>Join permit time 0x29 (ms):</translation>
    </message>
    <message>
        <source>设备类型为不是协调器时有效！</source>
        <translation>Applies only when the device type is not coordinator.</translation>
    </message>
    <message>
        <source>自组网</source>
        <translation>Self-organizing network</translation>
    </message>
    <message>
        <source>读取属性</source>
        <translation>Read properties</translation>
    </message>
    <message>
        <source>写入属性</source>
        <translation>Write properties</translation>
    </message>
    <message>
        <source>请先选择要设置的值！</source>
        <translation>Choose the value to write first.</translation>
    </message>
    <message>
        <source>请输入正确值!0~0xffffffff,可以10、16进制。</source>
        <translation>Enter a valid value: 0 to 0xffffffff, decimal or hexadecimal.</translation>
    </message>
</context>
<context>
    <name>DlgNetworkAnalyzer</name>
    <message>
        <source>信道图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据表格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished">Stop</translation>
    </message>
</context>
<context>
    <name>DlgNetworkAnalyzerSetting</name>
    <message>
        <source>通道选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished">Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished">OK</translation>
    </message>
</context>
<context>
    <name>DlgProgress</name>
    <message>
        <source>确定</source>
        <translation type="unfinished">OK</translation>
    </message>
</context>
<context>
    <name>DlgTest</name>
    <message>
        <source>远程设备：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测试模式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回显-负载数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回显-发送文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固定次数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送间隔：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished">ms</translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>11 22 33 44 55 66 77 88</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧数据大小：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished">Stop</translation>
    </message>
    <message>
        <source>开始测试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测试结果：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送包数：0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送成功：0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收包数：0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功率：0%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>远程信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1：
平均%2
最小%3 最大%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>丢包：%1（%2%）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgUpgrade</name>
    <message>
        <source>升级</source>
        <translation type="unfinished">Firmware upgrade</translation>
    </message>
    <message>
        <source>升级ID：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.00.00.00000000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存放地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16进制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级选项：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超时重试次数：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择升级固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级 - 本地设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级 - 远程设备 0x%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级失败：串口没打开。请先在设备列表中连接串口，再按“升级”，模块会从它停下的位置继续。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级完成：%1字节，%2包，用时%3秒，重试%4次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模块未确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未开始传输</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件已全部发送，但模块未确认结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停在第%1包，模块已确认%2/%3包</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级失败：%1；%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareUpgrade</name>
    <message>
        <source>固件已发送，但模块未确认升级结束：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件已发送，但模块未确认升级结束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>固件已发送，但模块未确认升级结束（命令0x%1超时）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HexLineEdit</name>
    <message>
        <source>无法粘贴：此处不接受%1个字节</source>
        <translation>Cannot paste: %1 bytes do not fit here</translation>
    </message>
</context>
<context>
    <name>HexPaste</name>
    <message>
        <source>无法粘贴：“%1”不是十六进制字节</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Hr17AddRemoteDevice</name>
    <message>
        <source>短地址</source>
        <translation>Short address</translation>
    </message>
    <message>
        <source>长地址</source>
        <translation>Long address</translation>
    </message>
</context>
<context>
    <name>Hr17DeviceList</name>
    <message>
        <source>本地/远程</source>
        <translation>Local/remote</translation>
    </message>
    <message>
        <source>产品型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>短地址</source>
        <translation>Short address</translation>
    </message>
    <message>
        <source>长地址</source>
        <translation>Long address</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>设备名字</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>网络号</source>
        <translation>Network number</translation>
    </message>
</context>
<context>
    <name>Hr17PropertyWin</name>
    <message>
        <source>自组网</source>
        <translation>Self-organizing network</translation>
    </message>
    <message>
        <source>配置密钥</source>
        <translation>Security key</translation>
    </message>
    <message>
        <source>白名单</source>
        <translation>Whitelist</translation>
    </message>
    <message>
        <source>黑名单</source>
        <translation>Blacklist</translation>
    </message>
    <message>
        <source>暂时不支持！</source>
        <translation>Not supported yet.</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Link test</translation>
    </message>
    <message>
        <source>帧编辑器</source>
        <translation>Frame editor</translation>
    </message>
    <message>
        <source>帧解析器</source>
        <translation>Frame parser</translation>
    </message>
    <message>
        <source>网络分析</source>
        <translation>Network analysis</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>语言设置将在下次启动程序时生效。</source>
        <translation>The language setting takes effect the next time the program starts.</translation>
    </message>
    <message>
        <source>还没有远程设备,先去添加远程设备！</source>
        <translation>There are no remote devices yet: add remote devices first.</translation>
    </message>
    <message>
        <source>先获取本地设备！</source>
        <translation>Read the local device first.</translation>
    </message>
    <message>
        <source>确定关闭?</source>
        <translation>Close the program?</translation>
    </message>
</context>
<context>
    <name>PortAccess</name>
    <message>
        <source>串口%1正被其他程序使用。关闭那个程序后再连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进程 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1（进程 %2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口%1正被%2使用。关闭它后再连接。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限打开串口%1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限打开串口%1：设备文件属于用户组“%2”，当前用户不在该组。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限打开串口%1：当前用户已加入用户组“%2”，但本次登录还没有生效。注销并重新登录后再试。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加入该组：sudo usermod -aG %1 $USER，然后注销并重新登录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB 串口适配器：本程序的 udev 规则（%1）已安装，拔下适配器再插上即可。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB 串口适配器：也可以安装本程序的软件包（带 udev 规则 %1，让登录的用户直接使用适配器），然后拔下适配器再插上。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口%1不存在（%2）。适配器拔下了吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开串口%1失败：%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PropertySequence</name>
    <message>
        <source>已中断，命令%1未发送</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PropertySetWidget</name>
    <message>
        <source>当前设备：%1&#x3000;产品型号：%2&#x3000;短地址：%3</source>
        <translation>Device: %1   Model: %2   Short address: %3</translation>
    </message>
    <message>
        <source>远程</source>
        <translation>Remote</translation>
    </message>
    <message>
        <source>本地</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>创建propertyWin失败！</source>
        <translation>Could not create the property window.</translation>
    </message>
</context>
<context>
    <name>SerialLineLoss</name>
    <message>
        <source>串口连接已断开（设备被拔出或线路中断）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1的连接已断开：设备被拔出或线路中断，正在进行的操作已停止。
请检查设备和连接线并重新插好。端口再次出现时程序会提示重新连接（在串口设置中勾选“端口恢复后自动重连”则自动重连）；设备列表已保留，重连后无需重新搜索。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SerialWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished">Form</translation>
    </message>
    <message>
        <source>HEX显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HEX发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加校验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息保存到文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1~999999999</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms/次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>R:0</source>
        <translation>R:0</translation>
    </message>
    <message>
        <source>S:0</source>
        <translation>S:0</translation>
    </message>
    <message>
        <source>R速度:0B/s</source>
        <translation>R rate:0B/s</translation>
    </message>
    <message>
        <source>S速度:0B/s</source>
        <translation>S rate:0B/s</translation>
    </message>
    <message>
        <source>R速度:%1B/s</source>
        <translation>R rate:%1B/s</translation>
    </message>
    <message>
        <source>S速度:%1B/s</source>
        <translation>S rate:%1B/s</translation>
    </message>
</context>
<context>
    <name>ThreadSerial</name>
    <message>
        <source>命令%1无法编码</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Link test</translation>
    </message>
    <message>
        <source>帧编辑器</source>
        <translation>Frame editor</translation>
    </message>
    <message>
        <source>帧解析器</source>
        <translation>Frame parser</translation>
    </message>
    <message>
        <source>网络分析</source>
        <translation>Network analysis</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>Tqv30sAddRemoteDevice</name>
    <message>
        <source>短地址</source>
        <translation>Short address</translation>
    </message>
</context>
<context>
    <name>Tqv30sDeviceList</name>
    <message>
        <source>本地/远程</source>
        <translation>Local/remote</translation>
    </message>
    <message>
        <source>产品型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>短地址</source>
        <translation>Short address</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>设备唯一码</source>
        <translation>Unique code</translation>
    </message>
    <message>
        <source>设备名字</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>网络号</source>
        <translation>Network number</translation>
    </message>
</context>
<context>
    <name>Tqv30sPropertyWin</name>
    <message>
        <source>登陆密码</source>
        <translation>Login password</translation>
    </message>
    <message>
        <source>配置密码0x5:密码为空即是清掉密码！</source>
        <translation>Set password 0x5: an empty password clears the password.</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set password</translation>
    </message>
</context>
<context>
    <name>Translation</name>
    <message>
        <source>无法写入设置文件%1</source>
        <translation>Cannot write the settings file %1</translation>
    </message>
</context>
</TS>
