<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AbstarctAddRemoteDevice</name>
    <message>
        <source>添加远程设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备：0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加全部</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AbstractPropertyWin</name>
    <message>
        <source>设置已保存（%1项）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceListWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备个数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备列表（%1，串口已断开）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口已断开，设备暂时无法访问；重新连接后列表继续可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口%1已重新出现，是否重新连接？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogSetting</name>
    <message>
        <source>串口号：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校验位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止位：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超时：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口恢复后自动重连</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备被拔出后再插回（同一端口再次出现）时自动重新连接，不再询问</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgInfo</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgLoginPassword</name>
    <message>
        <source>label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgMessageBox</name>
    <message>
        <source>label</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgNetwork</name>
    <message>
        <source>设备类型0xb：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>协调器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>路由</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>终端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>睡眠终端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自组网0x26：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>允许加入网络0x29(ms)：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备类型为不是协调器时有效！</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgProgress</name>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R:0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S:0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R速度:0B/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S速度:0B/s</source>
        <translation type="unfinished"></translation>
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
    <name>ToolBar</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>测试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧编辑器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧解析器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络分析</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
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
