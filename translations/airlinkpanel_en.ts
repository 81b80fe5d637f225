<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AbstractAddRemoteDevice</name>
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
    <message numerus="yes">
        <source>设置已保存（%n项）</source>
        <translation>
            <numerusform>Settings saved (%n item)</numerusform>
            <numerusform>Settings saved (%n items)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AbstractTestModel</name>
    <message>
        <source>串口没打开!</source>
        <translation>Serial port not open!</translation>
    </message>
</context>
<context>
    <name>AirlinkPanel</name>
    <message>
        <source>通过串口配置和测试无线模块：读写模块设置，搜索远程模块，串口调试，帧工具，链路测试，信道扫描和固件升级。</source>
        <translation>Configure and test wireless radio modules on a serial port: read and write module settings, search for remote modules, a serial console, frame tools, a link test, a channel scan and a firmware upgrade.</translation>
    </message>
    <message>
        <source>在端口设置的端口列表中列出 PATH（系统不列出的端口，例如模拟器的伪终端），可多次给出；尚未保存端口时预选第一个。</source>
        <translation>List PATH in the port settings (a port the system does not list, such as a simulator&apos;s pseudo-terminal); may be given more than once. The first is preselected while no port is stored.</translation>
    </message>
</context>
<context>
    <name>AppCore</name>
    <message>
        <source>打开%1失败：%2</source>
        <translation>Failed to open %1: %2</translation>
    </message>
    <message>
        <source>解析%1失败：
%2</source>
        <translation>Failed to parse %1:
%2</translation>
    </message>
    <message>
        <source>保存%1失败。</source>
        <translation>Failed to save %1.</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Copyright © 2026 AirlinkPanel 开发组，保留所有权利。</source>
        <translation>Copyright © 2026 The AirlinkPanel developers. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>ChannelPlot</name>
    <message>
        <source>信道</source>
        <translation>Channel</translation>
    </message>
</context>
<context>
    <name>ChannelScan</name>
    <message>
        <source>请选择通道!</source>
        <translation>Select a channel!</translation>
    </message>
    <message>
        <source>命令%1超时</source>
        <translation>Command %1 timed out</translation>
    </message>
    <message>
        <source>命令错误！</source>
        <translation>Wrong command!</translation>
    </message>
    <message>
        <source>命令数据错误！</source>
        <translation>Wrong command data!</translation>
    </message>
</context>
<context>
    <name>CliManyPorts</name>
    <message>
        <source>没有端口与 %1 相符</source>
        <translation>No port matches %1</translation>
    </message>
    <message>
        <source>打开%1失败：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1：没有端口与 %2 相符</source>
        <translation>%1: no port matches %2</translation>
    </message>
    <message>
        <source>%1 没有列出端口</source>
        <translation>%1 lists no port</translation>
    </message>
    <message>
        <source>%1 一次只能在一个端口上运行</source>
        <translation>%1 runs on one port at a time</translation>
    </message>
    <message>
        <source>多个端口时 export 需要一个文件夹</source>
        <translation>With several ports, export needs a folder</translation>
    </message>
    <message>
        <source>无法创建文件夹%1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>已中断</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>多个端口时 %1 不能用 -（标准输入输出只能用于一个端口）</source>
        <translation>%1 cannot take - with several ports (standard input and output serve one port)</translation>
    </message>
    <message>
        <source>过大（最多%1 MB）</source>
        <translation>too large (at most %1 MB)</translation>
    </message>
    <message>
        <source>写%1失败：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>%1 应为 zh、en 或 auto：%2</source>
        <translation>%1 must be zh, en or auto: %2</translation>
    </message>
    <message>
        <source>读本地或远程模块的基本属性</source>
        <translation>read the basic properties of the local or a remote module</translation>
    </message>
    <message>
        <source>搜索远程模块</source>
        <translation>search for remote modules</translation>
    </message>
    <message>
        <source>读属性</source>
        <translation>read properties</translation>
    </message>
    <message>
        <source>写属性</source>
        <translation>write properties</translation>
    </message>
    <message>
        <source>导出模块设置为配置文件</source>
        <translation>export a module&apos;s settings as a profile</translation>
    </message>
    <message>
        <source>从配置文件写入模块设置</source>
        <translation>write a module&apos;s settings from a profile</translation>
    </message>
    <message>
        <source>固件升级</source>
        <translation>firmware upgrade</translation>
    </message>
    <message>
        <source>链路测试</source>
        <translation>link test</translation>
    </message>
    <message>
        <source>信道扫描</source>
        <translation>channel scan</translation>
    </message>
    <message>
        <source>发送一帧</source>
        <translation>send one frame</translation>
    </message>
    <message>
        <source>显示收到的帧</source>
        <translation>show the frames received</translation>
    </message>
    <message>
        <source>列出串口（路径、描述、USB 标识、by-id 链接、是否被占用）</source>
        <translation>list the serial ports (path, description, USB identity, by-id link, busy)</translation>
    </message>
    <message>
        <source>%1 需要一个值</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>--baud 需要正整数：%1</source>
        <translation>--baud needs a positive whole number: %1</translation>
    </message>
    <message>
        <source>--timeout 需要正整数（毫秒）：%1</source>
        <translation>--timeout needs a positive whole number (milliseconds): %1</translation>
    </message>
    <message>
        <source>未知选项：%1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>未知命令：%1</source>
        <translation>unknown command: %1</translation>
    </message>
    <message>
        <source>%1 没有选项 %2</source>
        <translation>%1 has no option %2</translation>
    </message>
    <message>
        <source>缺少命令</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>--%1 需要 %2~%3 的整数：%4</source>
        <translation>--%1 needs a whole number from %2 to %3: %4</translation>
    </message>
    <message>
        <source>端口：--port PATH，否则取环境变量 AIRLINK_PORT，否则取 ~/.config/airlinkpanel/settings.ini
（窗口程序上次连接的端口）。都没有时不打开任何端口；airlink-cli ports 列出系统的串口。
</source>
        <translation>Port: --port PATH, else the environment variable AIRLINK_PORT, else ~/.config/airlinkpanel/settings.ini
(the port the window program last connected to). With none of them no port is opened; airlink-cli ports
lists the system&apos;s serial ports.
</translation>
    </message>
    <message>
        <source>语言：--lang zh|en|auto，否则取环境变量 AIRLINK_LANG，否则取窗口程序的语言设置，否则随系统语言。
</source>
        <translation>Language: --lang zh|en|auto, else the environment variable AIRLINK_LANG, else the window program&apos;s
language setting, else the system&apos;s language.
</translation>
    </message>
    <message>
        <source>命令：
</source>
        <translation>Commands:
</translation>
    </message>
    <message>
        <source>每个命令的用法：airlink-cli help 命令（或 airlink-cli 命令 --help）
</source>
        <translation>Usage of a command: airlink-cli help COMMAND (or airlink-cli COMMAND --help)
</translation>
    </message>
    <message>
        <source>输出：标准输出每行一个 JSON 对象；消息写到标准错误。
</source>
        <translation>Output: one JSON object per line on standard output; messages go to standard error.
</translation>
    </message>
    <message>
        <source>退出码：0 成功；1 模块拒绝、没有应答或端口打不开；2 用法或输入错误（包括没有指定端口）。
</source>
        <translation>Exit status: 0 success; 1 the module refused or did not answer, or the port did not open;
2 bad usage or input (including no port named).
</translation>
    </message>
    <message>
        <source>读基本属性（0x0f），输出一个 JSON 对象。SHORT 为远程模块短地址（十六进制，如 12 34）。</source>
        <translation>Reads the basic properties (0x0f) and prints one JSON object. SHORT is a remote module&apos;s short address (hex, such as 12 34).</translation>
    </message>
    <message>
        <source>搜索远程模块 N 秒（默认 5，至少 5），每找到一个输出一个 JSON 对象。</source>
        <translation>Searches for remote modules for N seconds (default 5, at least 5) and prints one JSON object for each one found.</translation>
    </message>
    <message>
        <source>读属性；不给 CMD 时读全部可读属性。CMD 为命令码（如 0x20）或命令名。</source>
        <translation>Reads properties; without CMD, every readable one. CMD is a command code (such as 0x20) or a command name.</translation>
    </message>
    <message>
        <source>固件升级，从模块要求的块继续；Ctrl-C 发送结束命令（3）后退出。</source>
        <translation>Firmware upgrade, going on from the chunk the module asks for; Ctrl-C sends the end command (3), then quits.</translation>
    </message>
    <message>
        <source>发送一帧（缺校验和时补上），输出收到的帧。</source>
        <translation>Sends one frame (adding the checksum when it is missing) and prints the frames received.</translation>
    </message>
    <message>
        <source>输出收到的帧，直到 N 秒或 Ctrl-C。</source>
        <translation>Prints the frames received, for N seconds or until Ctrl-C.</translation>
    </message>
    <message>
        <source>每个串口输出一个 JSON 对象：path、name、description、manufacturer、vendorId、productId、serialNumber、byId（/dev/serial/by-id 链接）、busy（被其他程序占用）。用 --port 给出的路径也列出。</source>
        <translation>Prints one JSON object per serial port: path, name, description, manufacturer, vendorId, productId, serialNumber, byId (the /dev/serial/by-id link), busy (held by another program). A path given with --port is listed too.</translation>
    </message>
    <message>
        <source>airlink-cli --help 列出命令和选项；airlink-cli help 命令 给出一个命令的用法。</source>
        <translation>airlink-cli --help lists the commands and options; airlink-cli help COMMAND gives the usage of one command.</translation>
    </message>
    <message>
        <source>--jobs 需要正整数：%1</source>
        <translation>--jobs needs a positive whole number: %1</translation>
    </message>
    <message>
        <source>多个端口：--port 可重复，也可用通配符（--port &apos;/dev/serial/by-id/usb-*&apos;），或 --ports-from FILE（每行一个端口）；
info、get、set、export DIR、import、upgrade、linktest 在所有端口上同时运行，--jobs N 限制同时运行的端口数。
每个结果一行 JSON，带 &quot;port&quot;；每个端口结束时一行 {&quot;port&quot;,&quot;done&quot;,&quot;status&quot;}，最后一行汇总。
全部端口成功时退出码为 0，否则为 1。
</source>
        <translation>Several ports: --port may be repeated or hold a wildcard (--port &apos;/dev/serial/by-id/usb-*&apos;), or --ports-from FILE (one port a line);
info, get, set, export DIR, import, upgrade and linktest then run on all ports at once; --jobs N limits how many run at the same time.
One JSON line per result, with &quot;port&quot;; one line {&quot;port&quot;,&quot;done&quot;,&quot;status&quot;} as each port ends, and a summary line last.
The exit status is 0 when every port succeeded, 1 otherwise.
</translation>
    </message>
    <message>
        <source>--password-file：打开%1失败：%2</source>
        <translation>--password-file: cannot open %1: %2</translation>
    </message>
    <message>
        <source>用法：airlink-cli [--port PATH] [--baud N] [--timeout MS] [--password TEXT | --password-file FILE] [--lang zh|en|auto] [--quiet] 命令 …
      airlink-cli help [命令] | --help | --version
</source>
        <translation>Usage: airlink-cli [--port PATH] [--baud N] [--timeout MS] [--password TEXT | --password-file FILE] [--lang zh|en|auto] [--quiet] COMMAND …
       airlink-cli help [COMMAND] | --help | --version
</translation>
    </message>
    <message>
        <source>这些选项也可以写在命令之后。
</source>
        <translation>These options may also follow the command.
</translation>
    </message>
    <message>
        <source>密码：--password TEXT（会出现在 ps 和命令历史里），--password-file FILE（文件的第一行），否则取环境变量 AIRLINK_PASSWORD，否则在终端上提示输入（不回显）。密码不会出现在输出里。
</source>
        <translation>Password: --password TEXT (shows in ps and the shell history), --password-file FILE (its first line), else the environment variable AIRLINK_PASSWORD, else a prompt on the terminal (no echo). The password never appears in the output.
</translation>
    </message>
    <message>
        <source>环境变量：AIRLINK_PORT 默认端口；AIRLINK_LANG 语言；AIRLINK_PASSWORD 密码；AIRLINKPANEL_CONFIGURE 型号数据目录。
</source>
        <translation>Environment: AIRLINK_PORT default port; AIRLINK_LANG language; AIRLINK_PASSWORD password; AIRLINKPANEL_CONFIGURE model data folder.
</translation>
    </message>
    <message>
        <source>按属性表的规则检查后写入。值是编辑器显示的文字（任一语言）或它开头的数字：0x20=15 是 15 信道，0x21=8 是 8 dBm；第几项只用 #N（从 0 数起）。需要登陆的型号用 --password-file、AIRLINK_PASSWORD 或 --password。</source>
        <translation>Checked with the rules of the property table, then written. A value is the text the editor shows (in either language) or the number it starts with: 0x20=15 is channel 15, 0x21=8 is 8 dBm; a position only as #N (counted from 0). Models that need a login take --password-file, AIRLINK_PASSWORD or --password.</translation>
    </message>
    <message>
        <source>把模块设置导出为配置文件（JSON，值与界面语言无关）；FILE 为 - 或不给时写到标准输出。</source>
        <translation>Exports the module&apos;s settings as a profile (JSON, values independent of the interface language); to standard output when FILE is - or not given.</translation>
    </message>
    <message>
        <source>只写入与模块不同的设置；FILE 为 - 时读标准输入；拒绝其他型号的配置文件和重复的命令。</source>
        <translation>Writes only the settings that differ from the module&apos;s; FILE - reads standard input; refuses profiles of other models and commands given twice.</translation>
    </message>
    <message>
        <source>每帧输出一个 JSON 对象（是否被确认 acknowledged、模块报告的信号强度 rssi），最后输出统计。</source>
        <translation>One JSON object per frame (whether it was acknowledged, the signal strength rssi the modules reported), then the statistics.</translation>
    </message>
    <message>
        <source>信道扫描；LIST 如 11,15,20-26（默认全部）；MS 为每个信道的扫描时间（默认 506，与窗口程序相同）；每个网络输出一个 JSON 对象。</source>
        <translation>Channel scan; LIST such as 11,15,20-26 (default all); MS is the scan time per channel (default 506, as in the window program); one JSON object per network heard.</translation>
    </message>
    <message>
        <source>除 name、text、error 外，输出的每个字段在各种界面语言下都相同；命令码写成 &quot;0x..&quot;。
</source>
        <translation>Every output field is the same under every interface language except name, text and error; command codes are written &quot;0x..&quot;.
</translation>
    </message>
</context>
<context>
    <name>CliPortRun</name>
    <message>
        <source>已中断</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>done</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>failed: %1</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>opening the port</translation>
    </message>
</context>
<context>
    <name>CliProperties</name>
    <message>
        <source>读取</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>命令%1是只读的</source>
        <translation>command %1 is read-only</translation>
    </message>
    <message>
        <source>命令%1需要%2个值（%3），给了%4个</source>
        <translation>command %1 needs %2 value(s) (%3), %4 given</translation>
    </message>
    <message>
        <source>命令%1：%2</source>
        <translation>command %1: %2</translation>
    </message>
    <message>
        <source>set 需要 CMD=VALUE</source>
        <translation>set needs CMD=VALUE</translation>
    </message>
    <message>
        <source>应为 CMD=VALUE[,VALUE…]：%1</source>
        <translation>expected CMD=VALUE[,VALUE…]: %1</translation>
    </message>
    <message>
        <source>export 只接受一个文件</source>
        <translation>export takes one file only</translation>
    </message>
    <message>
        <source>写%1失败：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>import 需要一个配置文件</source>
        <translation>import needs a profile</translation>
    </message>
    <message>
        <source>打开%1失败：%2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1过大：配置文件最多%2 MB</source>
        <translation>%1 is too large: a profile is at most %2 MB</translation>
    </message>
    <message>
        <source>%1不是配置文件：%2</source>
        <translation>%1 is not a profile: %2</translation>
    </message>
    <message>
        <source>%1是%2型号的配置，模块是%3</source>
        <translation>%1 is a profile of model %2, the module is %3</translation>
    </message>
    <message>
        <source>%1：&quot;values&quot;应为对象（命令 → 值数组）</source>
        <translation>%1: &quot;values&quot; must be an object (command → array of values)</translation>
    </message>
    <message>
        <source>%1：缺少&quot;values&quot;（命令 → 值数组）</source>
        <translation>%1: &quot;values&quot; is missing (command → array of values)</translation>
    </message>
    <message>
        <source>%1：&quot;%2&quot;和&quot;%3&quot;是同一个命令，只能给一次</source>
        <translation>%1: &quot;%2&quot; and &quot;%3&quot; are the same command; give it once</translation>
    </message>
    <message>
        <source>%1：命令%2的值应为数组</source>
        <translation>%1: the value of command %2 must be an array</translation>
    </message>
    <message>
        <source>标准输入</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>%1：&quot;%2&quot;给了两次</source>
        <translation>%1: &quot;%2&quot; is given twice</translation>
    </message>
    <message>
        <source>%1：格式版本%2不认识（这个版本认识1~%3）</source>
        <translation>%1: unknown format version %2 (this version reads 1 to %3)</translation>
    </message>
    <message>
        <source>%1未写入：已中断</source>
        <translation>%1 not written: interrupted</translation>
    </message>
    <message>
        <source>%1未写入：没有读到全部设置</source>
        <translation>%1 not written: not every setting was read</translation>
    </message>
</context>
<context>
    <name>CliSession</name>
    <message>
        <source>没有指定端口：用 --port PATH 或环境变量 AIRLINK_PORT 指定（airlink-cli ports 列出系统的串口），或先在窗口程序里连接一次。</source>
        <translation>no port named: name one with --port PATH or the environment variable AIRLINK_PORT (airlink-cli ports lists the system&apos;s serial ports), or connect once in the window program first.</translation>
    </message>
    <message>
        <source>端口%1没有打开：系统没有回应。</source>
        <translation>port %1 did not open: the system did not answer.</translation>
    </message>
    <message>
        <source>airlink-cli ports 列出系统现有的串口。</source>
        <translation>airlink-cli ports lists the serial ports the system has.</translation>
    </message>
    <message>
        <source>不支持的型号：%1</source>
        <translation>unsupported model: %1</translation>
    </message>
    <message>
        <source>短地址应为两个字节的十六进制（如 12 34）：%1</source>
        <translation>a short address is two bytes in hex (such as 12 34): %1</translation>
    </message>
    <message>
        <source>登陆失败：密码错误</source>
        <translation>login failed: wrong password</translation>
    </message>
    <message>
        <source>%1型号没有命令：%2</source>
        <translation>model %1 has no command %2</translation>
    </message>
    <message>
        <source>模块需要登陆：用 --password-file FILE、环境变量 AIRLINK_PASSWORD 或 --password 给出密码</source>
        <translation>The module needs a login: give the password with --password-file FILE, the environment variable AIRLINK_PASSWORD or --password</translation>
    </message>
    <message>
        <source>模块的密码：</source>
        <translation>Module password: </translation>
    </message>
</context>
<context>
    <name>CliTools</name>
    <message>
        <source>信道应为 %1~%2：%3</source>
        <translation>a channel is %1 to %2: %3</translation>
    </message>
    <message>
        <source>没有信道：%1</source>
        <translation>no channel: %1</translation>
    </message>
    <message>
        <source>upgrade 需要一个固件文件</source>
        <translation>upgrade needs a firmware file</translation>
    </message>
    <message>
        <source>--id 应为 1~%1 个字符：%2</source>
        <translation>--id must be 1 to %1 characters: %2</translation>
    </message>
    <message>
        <source>--save-addr 应为十六进制：%1</source>
        <translation>--save-addr must be hex: %1</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Upgrading</translation>
    </message>
    <message>
        <source>升级已中断</source>
        <translation>upgrade interrupted</translation>
    </message>
    <message>
        <source>linktest 需要 --address SHORT</source>
        <translation>linktest needs --address SHORT</translation>
    </message>
    <message>
        <source>--mode 应为 rssi 或 echo：%1</source>
        <translation>--mode must be rssi or echo: %1</translation>
    </message>
    <message>
        <source>--data 应为十六进制：%1</source>
        <translation>--data must be hex: %1</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scanning</translation>
    </message>
    <message>
        <source>扫描已中断</source>
        <translation>scan interrupted</translation>
    </message>
</context>
<context>
    <name>CliTraffic</name>
    <message>
        <source>搜索</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>搜索到的设备已达上限%1个，搜索已停止。</source>
        <translation>the search found the limit of %1 devices and has stopped.</translation>
    </message>
    <message>
        <source>send 需要一帧的十六进制</source>
        <translation>send needs a frame in hex</translation>
    </message>
    <message>
        <source>不是十六进制：%1</source>
        <translation>not hex: %1</translation>
    </message>
    <message>
        <source>不是一帧：%1</source>
        <translation>not a frame: %1</translation>
    </message>
    <message>
        <source>命令0x%1没有应答</source>
        <translation>command 0x%1 was not answered</translation>
    </message>
    <message>
        <source>输出跟不上线路：丢弃了%1帧</source>
        <translation>output could not keep up with the line: %1 frames dropped</translation>
    </message>
</context>
<context>
    <name>CommandExchange</name>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>CommandRequest</name>
    <message>
        <source>命令%1超时！</source>
        <translation>Command %1 timed out!</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>DeviceErrors</name>
    <message>
        <source>帧类型错误</source>
        <translation>Wrong frame type</translation>
    </message>
    <message>
        <source>命令不支持</source>
        <translation>Command not supported</translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation>Checksum error</translation>
    </message>
    <message>
        <source>地址错误</source>
        <translation>Wrong address</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>Device does not exist</translation>
    </message>
    <message>
        <source>长度错误</source>
        <translation>Wrong length</translation>
    </message>
    <message>
        <source>命令运行失败</source>
        <translation>Command failed</translation>
    </message>
    <message>
        <source>设备忙</source>
        <translation>Device busy</translation>
    </message>
    <message>
        <source>命令应答错误</source>
        <translation>Wrong command response</translation>
    </message>
    <message>
        <source>升级固件版本错误</source>
        <translation>Wrong firmware version</translation>
    </message>
    <message>
        <source>升级固件过大</source>
        <translation>Firmware too large</translation>
    </message>
    <message>
        <source>升级传输中止</source>
        <translation>Upgrade transfer aborted</translation>
    </message>
    <message>
        <source>升级文件错误</source>
        <translation>Wrong upgrade file</translation>
    </message>
    <message>
        <source>无效参数</source>
        <translation>Invalid parameter</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>不支持远程操作</source>
        <translation>Remote operation not supported</translation>
    </message>
    <message>
        <source>发送调用失败</source>
        <translation>Send call failed</translation>
    </message>
    <message>
        <source>发送调用成功但传输失败</source>
        <translation>Send call succeeded but the transfer failed</translation>
    </message>
    <message>
        <source>发送调用成功但无ACK</source>
        <translation>Send call succeeded but no ACK</translation>
    </message>
    <message>
        <source>升级固件校验值错误</source>
        <translation>Wrong firmware checksum</translation>
    </message>
    <message>
        <source>升级每帧字节数错误</source>
        <translation>Wrong upgrade chunk size</translation>
    </message>
    <message>
        <source>未开始升级</source>
        <translation>Upgrade not started</translation>
    </message>
    <message>
        <source>无访问权限</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>空间满</source>
        <translation>Storage full</translation>
    </message>
    <message>
        <source>其它错误</source>
        <translation>Other error</translation>
    </message>
    <message>
        <source>命令%1异常应答：0x%2（%3）。</source>
        <translation>Command %1 abnormal response: 0x%2 (%3).</translation>
    </message>
</context>
<context>
    <name>DeviceFormat</name>
    <message>
        <source>本地</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>远程</source>
        <translation>Remote</translation>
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
    <message>
        <source>请检查：端口（%1）是否选对；波特率（%2）是否与模块一致；模块是否已上电、接线是否正确；是否有其他程序正在使用该端口。</source>
        <translation>Please check: is the port (%1) the right one; does the line speed (%2) match the module&apos;s; is the module powered and wired correctly; is another program using the port?</translation>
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
    <message>
        <source>端口路径，或 tcp://主机:端口、rfc2217://主机:端口</source>
        <translation>A port path, or tcp://HOST:PORT, rfc2217://HOST:PORT</translation>
    </message>
    <message>
        <source>网络端口</source>
        <translation>network port</translation>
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
        <translation>Filter:</translation>
    </message>
    <message>
        <source>添加校验</source>
        <translation>Add checksum</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>打开%1失败：
%2</source>
        <translation>Failed to open %1:
%2</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>命令和数据中不能有逗号！</source>
        <translation>Command and data must not contain commas!</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>发送数据为空！</source>
        <translation>Nothing to send!</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>文本(*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
</context>
<context>
    <name>DlgFrameEdit</name>
    <message>
        <source>通信类型：</source>
        <translation>Communication type:</translation>
    </message>
    <message>
        <source>单播</source>
        <translation>Unicast</translation>
    </message>
    <message>
        <source>组播</source>
        <translation>Multicast</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>目标地址：</source>
        <translation>Target address:</translation>
    </message>
    <message>
        <source>ff ff</source>
        <translation>ff ff</translation>
    </message>
    <message>
        <source>帧序号：</source>
        <translation>Sequence number:</translation>
    </message>
    <message>
        <source>帧类型：</source>
        <translation>Frame type:</translation>
    </message>
    <message>
        <source>下发命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>正常应答</source>
        <translation>Normal response</translation>
    </message>
    <message>
        <source>异常应答</source>
        <translation>Abnormal response</translation>
    </message>
    <message>
        <source>主动上报</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>读写类型：</source>
        <translation>Read/write:</translation>
    </message>
    <message>
        <source>读数据</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写数据</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>保存使能：</source>
        <translation>Save:</translation>
    </message>
    <message>
        <source>禁止保存</source>
        <translation>Do not save</translation>
    </message>
    <message>
        <source>使能保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>0x</source>
        <translation>0x</translation>
    </message>
    <message>
        <source>数据：</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>0bytes</source>
        <translation>0 bytes</translation>
    </message>
    <message>
        <source>生成帧：</source>
        <translation>Frame:</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>数据最多%1字节，帧未生成！</source>
        <translation>Data is limited to %1 bytes; no frame was made!</translation>
    </message>
    <message>
        <source>帧编辑器</source>
        <translation>Frame editor</translation>
    </message>
    <message numerus="yes">
        <source>%nbytes</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DlgFrameParse</name>
    <message>
        <source>0bytes</source>
        <translation>0 bytes</translation>
    </message>
    <message>
        <source>帧解析器</source>
        <translation>Frame parser</translation>
    </message>
    <message numerus="yes">
        <source>%nbytes</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>第一帧后还有%n字节</source>
        <translation>
            <numerusform>%n byte after the first frame</numerusform>
            <numerusform>%n bytes after the first frame</numerusform>
        </translation>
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
    <name>DlgMultiCmds</name>
    <message>
        <source>完成！</source>
        <translation>Done!</translation>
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
        <translation>Channel plot</translation>
    </message>
    <message>
        <source>数据表格</source>
        <translation>Data table</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>网络分析</source>
        <translation>Network analysis</translation>
    </message>
    <message>
        <source>信道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>网络号</source>
        <translation>Network ID</translation>
    </message>
    <message>
        <source>是否允许加入</source>
        <translation>Join permitted</translation>
    </message>
    <message>
        <source>信号强度(dBm)</source>
        <translation>Signal strength (dBm)</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>DlgNetworkAnalyzerSetting</name>
    <message>
        <source>通道选择：</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>扫描时间：</source>
        <translation>Scan time:</translation>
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
        <source>扫描设置</source>
        <translation>Scan settings</translation>
    </message>
    <message>
        <source>信道%1</source>
        <translation>Channel %1</translation>
    </message>
</context>
<context>
    <name>DlgProgress</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>完成！</source>
        <translation>Done!</translation>
    </message>
</context>
<context>
    <name>DlgTest</name>
    <message>
        <source>远程设备：</source>
        <translation>Remote device:</translation>
    </message>
    <message>
        <source>测试模式：</source>
        <translation>Test mode:</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>回显-负载数据</source>
        <translation>Echo - payload data</translation>
    </message>
    <message>
        <source>回显-发送文件</source>
        <translation>Echo - send file</translation>
    </message>
    <message>
        <source>固定次数</source>
        <translation>Fixed count</translation>
    </message>
    <message>
        <source>发送间隔：</source>
        <translation>Send interval:</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>循环发送</source>
        <translation>Send continuously</translation>
    </message>
    <message>
        <source>接收超时：</source>
        <translation>Receive timeout:</translation>
    </message>
    <message>
        <source>数据：</source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>11 22 33 44 55 66 77 88</source>
        <translation>11 22 33 44 55 66 77 88</translation>
    </message>
    <message>
        <source>8bytes</source>
        <translation>8 bytes</translation>
    </message>
    <message>
        <source>帧数据大小：</source>
        <translation>Frame data size:</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>开始测试</source>
        <translation>Start test</translation>
    </message>
    <message>
        <source>测试结果：</source>
        <translation>Test results:</translation>
    </message>
    <message>
        <source>发送包数：0</source>
        <translation>Packets sent: 0</translation>
    </message>
    <message>
        <source>发送成功：0</source>
        <translation>Sent OK: 0</translation>
    </message>
    <message>
        <source>接收包数：0</source>
        <translation>Packets received: 0</translation>
    </message>
    <message>
        <source>成功率：0%</source>
        <translation>Success rate: 0%</translation>
    </message>
    <message>
        <source>本地信号</source>
        <translation>Local signal</translation>
    </message>
    <message>
        <source>远程信号</source>
        <translation>Remote signal</translation>
    </message>
    <message>
        <source>成功率</source>
        <translation>Success rate</translation>
    </message>
    <message>
        <source>%1：无</source>
        <translation>%1: none</translation>
    </message>
    <message>
        <source>%1：
平均%2
最小%3 最大%4</source>
        <translation>%1:
average %2
min %3 max %4</translation>
    </message>
    <message>
        <source>丢包：%1（%2%）</source>
        <translation>Lost: %1 (%2%)</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Link test</translation>
    </message>
    <message>
        <source>发送包数:%1</source>
        <translation>Packets sent: %1</translation>
    </message>
    <message>
        <source>发送成功:%1</source>
        <translation>Sent OK: %1</translation>
    </message>
    <message>
        <source>接收包数:%1</source>
        <translation>Packets received: %1</translation>
    </message>
    <message>
        <source>成功率:%1%</source>
        <translation>Success rate: %1%</translation>
    </message>
    <message numerus="yes">
        <source>%nbytes</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DlgUpgrade</name>
    <message>
        <source>升级</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>升级ID：</source>
        <translation>Upgrade ID:</translation>
    </message>
    <message>
        <source>1.00.00.00000000</source>
        <translation>1.00.00.00000000</translation>
    </message>
    <message>
        <source>存放地址：</source>
        <translation>Storage address:</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>16进制</source>
        <translation>hex</translation>
    </message>
    <message>
        <source>升级选项：</source>
        <translation>Upgrade option:</translation>
    </message>
    <message>
        <source>超时重试次数：</source>
        <translation>Retries on timeout:</translation>
    </message>
    <message>
        <source>固件：</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>选择升级固件</source>
        <translation>Choose the firmware file</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>升级 - 本地设备</source>
        <translation>Upgrade - local device</translation>
    </message>
    <message>
        <source>升级 - 远程设备 0x%1</source>
        <translation>Upgrade - remote device 0x%1</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>升级失败：串口没打开。请先在设备列表中连接串口，再按“升级”，模块会从它停下的位置继续。</source>
        <translation>Upgrade failed: the serial port is not open. Connect the serial port in the device list, then press &quot;Upgrade&quot;; the module goes on from where it stopped.</translation>
    </message>
    <message>
        <source>升级完成：%1字节，%2包，用时%3秒，重试%4次</source>
        <translation>Upgrade complete: %1 bytes, %2 packets, %3 s, %4 retries</translation>
    </message>
    <message>
        <source>模块未确认</source>
        <translation>the module did not confirm</translation>
    </message>
    <message>
        <source>未开始传输</source>
        <translation>the transfer had not started</translation>
    </message>
    <message>
        <source>固件已全部发送，但模块未确认结束</source>
        <translation>the whole firmware was sent, but the module did not confirm the end</translation>
    </message>
    <message>
        <source>停在第%1包，模块已确认%2/%3包</source>
        <translation>stopped at packet %1, the module confirmed %2/%3 packets</translation>
    </message>
    <message>
        <source>升级失败：%1；%2</source>
        <translation>Upgrade failed: %1; %2</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>立即生效（自动复位）</source>
        <translation>Apply now (automatic reset)</translation>
    </message>
    <message>
        <source>延后生效（手动复位）</source>
        <translation>Apply later (manual reset)</translation>
    </message>
    <message>
        <source>升级Id不能为空！</source>
        <translation>The upgrade ID must not be empty!</translation>
    </message>
    <message>
        <source>保存地址无效</source>
        <translation>Invalid storage address</translation>
    </message>
</context>
<context>
    <name>FirmwareUpgrade</name>
    <message>
        <source>固件已发送，但模块未确认升级结束：%1</source>
        <translation>Firmware sent, but the module did not confirm the end of the upgrade: %1</translation>
    </message>
    <message>
        <source>固件已发送，但模块未确认升级结束（命令0x%1超时）</source>
        <translation>Firmware sent, but the module did not confirm the end of the upgrade (command 0x%1 timed out)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;不是个文件！选择有效固件。
</source>
        <translation>&quot;%1&quot; is not a file! Choose a valid firmware file.
</translation>
    </message>
    <message>
        <source>打开%1失败:
%2</source>
        <translation>Failed to open %1:
%2</translation>
    </message>
    <message>
        <source>索引超过固件大小</source>
        <translation>Index beyond the firmware size</translation>
    </message>
    <message>
        <source>升级完成</source>
        <translation>Upgrade complete</translation>
    </message>
    <message>
        <source>启动应答无效：分包大小为0</source>
        <translation>Invalid start response: chunk size 0</translation>
    </message>
    <message>
        <source>固件过大：每包%1字节需%2包，最多%3包</source>
        <translation>Firmware too large: %2 packets of %1 bytes needed, at most %3</translation>
    </message>
    <message>
        <source>命令0x%1超时</source>
        <translation>Command 0x%1 timed out</translation>
    </message>
    <message numerus="yes">
        <source>传输固件超时%n次</source>
        <translation>
            <numerusform>Firmware transfer timed out %n time</numerusform>
            <numerusform>Firmware transfer timed out %n times</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FrameDescription</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>单播</source>
        <translation>Unicast</translation>
    </message>
    <message>
        <source>组播</source>
        <translation>Multicast</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>下发命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>正常应答</source>
        <translation>Normal response</translation>
    </message>
    <message>
        <source>异常应答</source>
        <translation>Abnormal response</translation>
    </message>
    <message>
        <source>主动上报</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>帧头</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>通信类型</source>
        <translation>Communication type</translation>
    </message>
    <message>
        <source>地址深度</source>
        <translation>Address depth</translation>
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
        <source>帧数据长度</source>
        <translation>Payload length</translation>
    </message>
    <message>
        <source>帧序号</source>
        <translation>Sequence number</translation>
    </message>
    <message>
        <source>帧类型</source>
        <translation>Frame type</translation>
    </message>
    <message>
        <source>保存使能</source>
        <translation>Save enable</translation>
    </message>
    <message>
        <source>使能</source>
        <translation>enabled</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>disabled</translation>
    </message>
    <message>
        <source>读写位</source>
        <translation>Read/write bit</translation>
    </message>
    <message>
        <source>写数据</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>读数据</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>命令码</source>
        <translation>Command code</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>附加信息标识</source>
        <translation>Additional info flag</translation>
    </message>
    <message>
        <source>上行信噪比（SNR）</source>
        <translation>Uplink SNR</translation>
    </message>
    <message>
        <source>链路质量（LQI）</source>
        <translation>Link quality (LQI)</translation>
    </message>
    <message>
        <source>上行信号强度（RSSI）</source>
        <translation>Uplink RSSI</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Checksum</translation>
    </message>
</context>
<context>
    <name>FrameManager</name>
    <message>
        <source>打开%1失败:
%2</source>
        <translation>Failed to open %1:
%2</translation>
    </message>
    <message>
        <source>执行%1失败！
%2</source>
        <translation>Running %1 failed!
%2</translation>
    </message>
    <message>
        <source>生成的是命令0x%1的帧，不是0x%2，未发送</source>
        <translation>made a frame of command 0x%1, not 0x%2; not sent</translation>
    </message>
    <message>
        <source>生成的不是写命令，未发送</source>
        <translation>did not make a write command; not sent</translation>
    </message>
    <message>
        <source>执行%1中的%2失败！
%3</source>
        <translation>Running %2 of %1 failed!
%3</translation>
    </message>
    <message>
        <source>运行超过%1毫秒，已中止</source>
        <translation>ran longer than %1 ms, stopped</translation>
    </message>
    <message>
        <source>没有这个函数</source>
        <translation>no such function</translation>
    </message>
    <message>
        <source>结果不是数组</source>
        <translation>the result is not an array</translation>
    </message>
    <message>
        <source>结果超过一帧可携带的%1个字节</source>
        <translation>the result exceeds the %1 bytes a frame can carry</translation>
    </message>
    <message>
        <source>结果超过%1项</source>
        <translation>the result exceeds %1 items</translation>
    </message>
    <message>
        <source>结果只有%1个字节，构不成写命令</source>
        <translation>the result has only %1 bytes, too few for a write command</translation>
    </message>
</context>
<context>
    <name>FrameProtocolParser</name>
    <message>
        <source>帧头错误</source>
        <translation>Header error</translation>
    </message>
    <message>
        <source>帧不完整</source>
        <translation>Incomplete frame</translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation>Checksum error</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>HexLineEdit</name>
    <message numerus="yes">
        <source>无法粘贴：此处不接受%n个字节</source>
        <translation>
            <numerusform>Cannot paste: %n byte does not fit here</numerusform>
            <numerusform>Cannot paste: %n bytes do not fit here</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HexPaste</name>
    <message>
        <source>无法粘贴：“%1”不是十六进制字节</source>
        <translation>Cannot paste: &quot;%1&quot; is not hex bytes</translation>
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
    <name>LoginCheck</name>
    <message>
        <source>请输入密码！</source>
        <translation>Enter the password!</translation>
    </message>
    <message>
        <source>密码错误！</source>
        <translation>Wrong password!</translation>
    </message>
    <message>
        <source>取消登陆！</source>
        <translation>Login cancelled!</translation>
    </message>
    <message>
        <source>命令%1的写入数据生成失败，未发送！</source>
        <translation>Could not make the write data of command %1; not sent!</translation>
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
    <name>ModelCatalog</name>
    <message>
        <source>修改密码</source>
        <translation>password change</translation>
    </message>
    <message>
        <source>读基本属性</source>
        <translation>basic properties read</translation>
    </message>
    <message>
        <source>链路测试</source>
        <translation>link test</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>reset</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>factory restore</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>search</translation>
    </message>
    <message>
        <source>登陆</source>
        <translation>login</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>upgrade</translation>
    </message>
    <message>
        <source>信道扫描</source>
        <translation>channel scan</translation>
    </message>
    <message>
        <source>没有型号</source>
        <translation>no model</translation>
    </message>
    <message>
        <source>缺少command（如&quot;0x20&quot;）</source>
        <translation>missing command (such as &quot;0x20&quot;)</translation>
    </message>
    <message>
        <source>command不是十六进制的命令码：%1</source>
        <translation>command is not a hexadecimal command code: %1</translation>
    </message>
    <message>
        <source>命令%1超出一个字节（0x00~0xff）</source>
        <translation>command %1 does not fit in one byte (0x00 to 0xff)</translation>
    </message>
    <message>
        <source>命令%1是%2，不是可读写的属性</source>
        <translation>command %1 is %2, not a readable or writable property</translation>
    </message>
    <message>
        <source>commandPart应为不小于0的整数</source>
        <translation>commandPart must be an integer of 0 or more</translation>
    </message>
    <message>
        <source>items应为字符串数组或脚本</source>
        <translation>items must be an array of strings or a script</translation>
    </message>
    <message>
        <source>validator应为对象</source>
        <translation>validator must be an object</translation>
    </message>
    <message>
        <source>%1：%2应为数组</source>
        <translation>%1: %2 must be an array</translation>
    </message>
    <message>
        <source>%1：条目%2：应为对象</source>
        <translation>%1: entry %2: must be an object</translation>
    </message>
    <message>
        <source>%1：条目%2：edit应为对象</source>
        <translation>%1: entry %2: edit must be an object</translation>
    </message>
    <message>
        <source>%1：条目%2：%3</source>
        <translation>%1: entry %2: %3</translation>
    </message>
    <message>
        <source>%1：顶层应为对象（含base和other两组属性）</source>
        <translation>%1: the top level must be an object (with the base and other properties)</translation>
    </message>
    <message>
        <source>打开%1失败:
%2</source>
        <translation>Failed to open %1:
%2</translation>
    </message>
    <message>
        <source>%1：加载时失败，未使用：
%2</source>
        <translation>%1: failed while loading, not used:
%2</translation>
    </message>
    <message>
        <source>条目%1的选项脚本：%2</source>
        <translation>items script of entry %1: %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>NetworkLink</name>
    <message>
        <source>网络端口应写作 tcp://主机:端口 或 rfc2217://主机:端口</source>
        <translation>A network port is written tcp://HOST:PORT or rfc2217://HOST:PORT</translation>
    </message>
    <message>
        <source>%1:%2 拒绝了连接（服务没有运行？）</source>
        <translation>%1:%2 refused the connection (is the service running?)</translation>
    </message>
    <message>
        <source>找不到主机 %1</source>
        <translation>Host %1 not found</translation>
    </message>
    <message>
        <source>连接 %1:%2 超时</source>
        <translation>Connecting to %1:%2 timed out</translation>
    </message>
    <message>
        <source>与 %1 的连接断开了</source>
        <translation>The connection to %1 was lost</translation>
    </message>
</context>
<context>
    <name>PlotPicker</name>
    <message>
        <source>信道:%1</source>
        <translation>Channel: %1</translation>
    </message>
</context>
<context>
    <name>PortAccess</name>
    <message>
        <source>串口%1正被其他程序使用。关闭那个程序后再连接。</source>
        <translation>Serial port %1 is in use by another program. Close that program, then connect.</translation>
    </message>
    <message>
        <source>进程 %1</source>
        <translation>process %1</translation>
    </message>
    <message>
        <source>%1（进程 %2）</source>
        <translation>%1 (process %2)</translation>
    </message>
    <message>
        <source>串口%1正被%2使用。关闭它后再连接。</source>
        <translation>Serial port %1 is in use by %2. Close it, then connect.</translation>
    </message>
    <message>
        <source>没有权限打开串口%1。</source>
        <translation>No permission to open serial port %1.</translation>
    </message>
    <message>
        <source>没有权限打开串口%1：设备文件属于用户组“%2”，当前用户不在该组。</source>
        <translation>No permission to open serial port %1: the device file belongs to group &quot;%2&quot;, and the current user is not in it.</translation>
    </message>
    <message>
        <source>没有权限打开串口%1：当前用户已加入用户组“%2”，但本次登录还没有生效。注销并重新登录后再试。</source>
        <translation>No permission to open serial port %1: the current user was added to group &quot;%2&quot;, but not in this login session yet. Log out and in again, then retry.</translation>
    </message>
    <message>
        <source>加入该组：sudo usermod -aG %1 $USER，然后注销并重新登录。</source>
        <translation>Join the group: sudo usermod -aG %1 $USER, then log out and in again.</translation>
    </message>
    <message>
        <source>USB 串口适配器：本程序的 udev 规则（%1）已安装，拔下适配器再插上即可。</source>
        <translation>USB serial adapter: this program&apos;s udev rule (%1) is installed; unplug the adapter and plug it in again.</translation>
    </message>
    <message>
        <source>USB 串口适配器：也可以安装本程序的软件包（带 udev 规则 %1，让登录的用户直接使用适配器），然后拔下适配器再插上。</source>
        <translation>USB serial adapter: you can also install this program&apos;s package (with the udev rule %1, which lets the logged-in user use adapters), then unplug the adapter and plug it in again.</translation>
    </message>
    <message>
        <source>串口%1不存在（%2）。适配器拔下了吗？</source>
        <translation>Serial port %1 does not exist (%2). Was the adapter unplugged?</translation>
    </message>
    <message>
        <source>打开串口%1失败：%2</source>
        <translation>Failed to open serial port %1: %2</translation>
    </message>
</context>
<context>
    <name>PropertyModel</name>
    <message>
        <source>只读</source>
        <translation>Read only</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1，%2，…，%3（共%4项）</source>
        <translation>%1, %2, …, %3 (%4 items)</translation>
    </message>
    <message>
        <source>可选（也可输入）：%1</source>
        <translation>Choices (or type a value): %1</translation>
    </message>
    <message>
        <source>可选：%1</source>
        <translation>Choices: %1</translation>
    </message>
    <message>
        <source>%1~%2的整数</source>
        <translation>An integer from %1 to %2</translation>
    </message>
    <message>
        <source>格式：%1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>十六进制字节，两位一组，空格分开</source>
        <translation>Hex bytes, two digits each, separated by blanks</translation>
    </message>
    <message>
        <source>结果超过%1项</source>
        <translation>the result exceeds %1 items</translation>
    </message>
</context>
<context>
    <name>PropertySequence</name>
    <message>
        <source>已中断，命令%1未发送</source>
        <translation>Interrupted; command %1 was not sent</translation>
    </message>
    <message>
        <source>命令%1的应答不能转换：%2/frame.js</source>
        <translation>The response to command %1 could not be converted: %2/frame.js</translation>
    </message>
    <message>
        <source>命令%1的写入数据生成失败，未发送！%2</source>
        <translation>Could not make the write data of command %1; not sent! %2</translation>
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
    <name>PropertyValue</name>
    <message>
        <source>%1个字节的十六进制</source>
        <translation>%1 hex bytes</translation>
    </message>
    <message>
        <source>%1~%2个字节的十六进制</source>
        <translation>%1 to %2 hex bytes</translation>
    </message>
    <message>
        <source>%1个字符</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>%1~%2个字符</source>
        <translation>%1 to %2 characters</translation>
    </message>
    <message>
        <source>模块规定的格式</source>
        <translation>the form the module expects</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1，%2，…，%3（共%4项）</source>
        <translation>%1, %2, …, %3 (%4 items)</translation>
    </message>
    <message>
        <source>或#0~#%1（第几项，从0数起）</source>
        <translation>or #0 to #%1 (the position, counted from 0)</translation>
    </message>
    <message>
        <source>可选：%1；%2</source>
        <translation>Choices: %1; %2</translation>
    </message>
    <message>
        <source>可选（也可输入）：%1</source>
        <translation>Choices (or type a value): %1</translation>
    </message>
    <message>
        <source>%1~%2的整数</source>
        <translation>a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>格式：%1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>十六进制字节，两位一组，空格分开</source>
        <translation>hex bytes, two digits each, separated by blanks</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>%1：“%2”不是可选值。%3</source>
        <translation>%1: &quot;%2&quot; is not one of the choices. %3</translation>
    </message>
    <message>
        <source>%1：“%2”可指%3，不能确定是哪一项。%4</source>
        <translation>%1: &quot;%2&quot; could mean %3; it cannot be told which. %4</translation>
    </message>
    <message>
        <source>%1是只读的</source>
        <translation>%1 is read-only</translation>
    </message>
    <message>
        <source>只能有十六进制数字（0~9、a~f）和空格</source>
        <translation>may hold only hex digits (0-9, a-f) and blanks</translation>
    </message>
    <message>
        <source>不能有控制字符（如换行）</source>
        <translation>must not hold control characters (such as a line break)</translation>
    </message>
    <message>
        <source>应为%1~%2的整数</source>
        <translation>should be a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>应为%1</source>
        <translation>should be %1</translation>
    </message>
    <message>
        <source>%1：“%2”%3</source>
        <translation>%1: &quot;%2&quot; %3</translation>
    </message>
    <message>
        <source>%1个规定的字符</source>
        <translation>%1 characters of a restricted set</translation>
    </message>
    <message>
        <source>%1~%2个规定的字符</source>
        <translation>%1 to %2 characters of a restricted set</translation>
    </message>
</context>
<context>
    <name>RemoteSearch</name>
    <message>
        <source>commandData大小错误</source>
        <translation>Wrong commandData size</translation>
    </message>
    <message>
        <source>commandData数据错误</source>
        <translation>Wrong commandData content</translation>
    </message>
</context>
<context>
    <name>SafeFile</name>
    <message>
        <source>文件夹</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>命名管道</source>
        <translation>a FIFO</translation>
    </message>
    <message>
        <source>套接字</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>特殊文件</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>文件过大（最多%1 MB）</source>
        <translation>file too large (at most %1 MB)</translation>
    </message>
    <message>
        <source>文件过大（最多%1字节）</source>
        <translation>file too large (at most %1 bytes)</translation>
    </message>
    <message>
        <source>是%1，不是普通文件，保持原样</source>
        <translation>it is %1, not a regular file; left as it is</translation>
    </message>
    <message>
        <source>是%1，不是普通文件</source>
        <translation>it is %1, not a regular file</translation>
    </message>
</context>
<context>
    <name>ScriptSandbox</name>
    <message>
        <source>结果不是数组</source>
        <translation>the result is not an array</translation>
    </message>
    <message>
        <source>结果超过%1项</source>
        <translation>the result exceeds %1 items</translation>
    </message>
    <message>
        <source>占用内存超过%1 MB，已中止</source>
        <translation>used more than %1 MB of memory, stopped</translation>
    </message>
    <message>
        <source>运行超过%1毫秒，已中止</source>
        <translation>ran longer than %1 ms, stopped</translation>
    </message>
    <message>
        <source>找不到脚本检查程序airlink-script（应在%1）</source>
        <translation>The script checker airlink-script was not found (it belongs in %1)</translation>
    </message>
    <message>
        <source>无法运行%1：%2</source>
        <translation>Cannot run %1: %2</translation>
    </message>
    <message>
        <source>未运行：前面的脚本已中止</source>
        <translation>not run: an earlier script was stopped</translation>
    </message>
</context>
<context>
    <name>ScriptWatchdog</name>
    <message>
        <source>占用内存超过%1 MB，已中止</source>
        <translation>used more than %1 MB of memory, stopped</translation>
    </message>
    <message>
        <source>运行超过%1毫秒，已中止</source>
        <translation>ran longer than %1 ms, stopped</translation>
    </message>
</context>
<context>
    <name>SerialLineLoss</name>
    <message>
        <source>串口连接已断开（设备被拔出或线路中断）</source>
        <translation>The serial connection was lost (device unplugged or line broken)</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>The serial port</translation>
    </message>
    <message>
        <source>串口%1</source>
        <translation>Serial port %1</translation>
    </message>
    <message>
        <source>%1的连接已断开：设备被拔出或线路中断，正在进行的操作已停止。
请检查设备和连接线并重新插好。端口再次出现时程序会提示重新连接（在串口设置中勾选“端口恢复后自动重连”则自动重连）；设备列表已保留，重连后无需重新搜索。</source>
        <translation>%1 lost its connection: the device was unplugged or the line broke; the running operation was stopped.
Check the device and the cable and plug them in again. When the port comes back the program offers to reconnect (or reconnects by itself with &quot;Reconnect when the port comes back&quot; checked in the port settings); the device list is kept, so no new search is needed after reconnecting.</translation>
    </message>
</context>
<context>
    <name>SerialSaveLog</name>
    <message>
        <source>打开&quot;%1&quot;错误：%2</source>
        <translation>Error opening &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>写入&quot;%1&quot;错误：%2</source>
        <translation>Error writing &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>SerialWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>HEX显示</source>
        <translation>Show hex</translation>
    </message>
    <message>
        <source>HEX发送</source>
        <translation>Send hex</translation>
    </message>
    <message>
        <source>添加校验</source>
        <translation>Add checksum</translation>
    </message>
    <message>
        <source>信息保存到文件</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>定时发送</source>
        <translation>Send every</translation>
    </message>
    <message>
        <source>1~999999999</source>
        <translation>1 to 999999999</translation>
    </message>
    <message>
        <source>ms/次</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation>Raw data</translation>
    </message>
    <message>
        <source>帧数据</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>发送数据为空！</source>
        <translation>Nothing to send!</translation>
    </message>
    <message>
        <source>Hex数据无效！</source>
        <translation>Invalid hex data!</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>文本(*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>打开文件错误：%1</source>
        <translation>Error opening the file: %1</translation>
    </message>
    <message>
        <source>写入文件错误：%1</source>
        <translation>Error writing the file: %1</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>设置文件%1不可用：%2</source>
        <translation>settings file %1 cannot be used: %2</translation>
    </message>
</context>
<context>
    <name>SimOptions</name>
    <message>
        <source>--lang 应为 zh、en 或 auto：%1</source>
        <translation>--lang should be zh, en or auto: %1</translation>
    </message>
    <message>
        <source>用法：airlink-sim [选项]
在串口线上模拟一个无线模块（以及通过它能到达的远程模块）。
  --model NAME            HR17、TQV30S、TQV300、TQV301、TQV700 或 TQV701（默认 HR17）
  --remotes N             远程模块数，0..1000（默认 3）
  --link PATH             线路能应答后，建立指向它的符号链接 PATH
  --port DEVICE           接到已有的串口设备上，而不是新建伪终端
  --data DIR              各型号数据文件的目录（默认：程序旁边的 simdata）
  --baud RATE             每个应答按 RATE 的线路时间延迟（每字节 10 位）
  --latency MS            每个应答前再延迟 MS 毫秒
  --drop P                以概率 P（0..1）丢弃每个发出的帧
  --corrupt P             以概率 P（0..1）损坏每个发出的帧
  --seed N                随机故障和信号值的种子
  --disconnect-after N    应答 N 帧后关闭线路
  --report-replies        每个正常应答都作为该命令的主动上报发送
  --frame-pattern         0x0F 的应答带有一整帧的字节，并分成小段到达
  --password TEXT         每个模块的初始登陆密码（TQV30S 系列）
  --chunk-size N          固件升级的块大小，1..4096（默认 128）
  --firmware-out FILE     把每个完成的固件映像写到 FILE
  --networks N            信道扫描能听到的邻近网络数，0..1000（默认 4）
  --lang zh|en|auto       帮助和消息的语言（否则取环境变量 AIRLINK_LANG，否则取窗口程序的语言设置）
运行到收到 SIGTERM 或 SIGINT 为止。在标准输出上打印设备路径。
</source>
        <translation>usage: airlink-sim [options]
Simulates a radio module (and remote modules reachable through it) on a serial line.
  --model NAME            HR17, TQV30S, TQV300, TQV301, TQV700 or TQV701 (default HR17)
  --remotes N             remote modules, 0..1000 (default 3)
  --link PATH             make PATH a symbolic link to the line once it answers
  --port DEVICE           attach to an existing serial device instead of a new pty
  --data DIR              folder of the per-model data files (default: simdata beside the program)
  --baud RATE             delay every reply by the line time at RATE (10 bits per byte)
  --latency MS            extra delay before every reply
  --drop P                drop each outgoing frame with probability P (0..1)
  --corrupt P             damage each outgoing frame with probability P (0..1)
  --seed N                seed of the random faults and signal values
  --disconnect-after N    close the line after answering N frames
  --report-replies        send every normal reply as an active report of its command
  --frame-pattern         0x0F replies carry the bytes of a whole frame and arrive in pieces
  --password TEXT         starting login password of every module (TQV30S family)
  --chunk-size N          firmware upgrade chunk size, 1..4096 (default 128)
  --firmware-out FILE     write each completed firmware image to FILE
  --networks N            neighbour networks a channel scan hears, 0..1000 (default 4)
  --lang zh|en|auto       language of help and messages (else AIRLINK_LANG, else the window program&apos;s choice)
Runs until SIGTERM or SIGINT. Prints the device path on standard output.
</translation>
    </message>
    <message>
        <source>%1（见 --help）</source>
        <translation>%1 (see --help)</translation>
    </message>
    <message>
        <source>未知选项“%1”</source>
        <translation>unknown option &quot;%1&quot;</translation>
    </message>
    <message>
        <source>选项%1需要一个值</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>%2的值“%1”不对：%3</source>
        <translation>invalid value &quot;%1&quot; for %2: %3</translation>
    </message>
    <message>
        <source>应为其中之一：</source>
        <translation>expected one of </translation>
    </message>
    <message>
        <source>应为0..%1</source>
        <translation>expected 0..%1</translation>
    </message>
    <message>
        <source>应为一个路径</source>
        <translation>expected a path</translation>
    </message>
    <message>
        <source>应为一个设备路径</source>
        <translation>expected a device path</translation>
    </message>
    <message>
        <source>应为正数</source>
        <translation>expected a positive number</translation>
    </message>
    <message>
        <source>应为0..600000</source>
        <translation>expected 0..600000</translation>
    </message>
    <message>
        <source>应为0..1的概率</source>
        <translation>expected a probability 0..1</translation>
    </message>
    <message>
        <source>应为非负整数</source>
        <translation>expected an unsigned number</translation>
    </message>
    <message>
        <source>应为1..%1</source>
        <translation>expected 1..%1</translation>
    </message>
    <message>
        <source>应为一个文件路径</source>
        <translation>expected a file path</translation>
    </message>
    <message>
        <source>--link 和 --port 不能同时使用</source>
        <translation>--link and --port cannot be combined</translation>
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
    <name>TestLoadFileModel</name>
    <message>
        <source>请选择测试发送文件！</source>
        <translation>Choose the file to send for the test!</translation>
    </message>
    <message>
        <source>打开%1失败:%2</source>
        <translation>Failed to open %1: %2</translation>
    </message>
</context>
<context>
    <name>TestPlot</name>
    <message>
        <source>Time(时:分:秒)</source>
        <translation>Time (h:m:s)</translation>
    </message>
    <message>
        <source>本地信号</source>
        <translation>Local signal</translation>
    </message>
    <message>
        <source>远程信号</source>
        <translation>Remote signal</translation>
    </message>
    <message>
        <source>成功率</source>
        <translation>Success rate</translation>
    </message>
</context>
<context>
    <name>ThreadSerial</name>
    <message>
        <source>命令%1无法编码</source>
        <translation>Command %1 cannot be encoded</translation>
    </message>
    <message>
        <source>串口没打开!</source>
        <translation>Serial port not open!</translation>
    </message>
    <message>
        <source>串口正被其他程序占用</source>
        <translation>The serial port is in use by another program</translation>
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
    <name>TrafficView</name>
    <message>
        <source>[发送]：</source>
        <translation>[Sent]: </translation>
    </message>
    <message>
        <source>[接收]：</source>
        <translation>[Received]: </translation>
    </message>
</context>
<context>
    <name>Translation</name>
    <message>
        <source>无法写入设置文件%1</source>
        <translation>Cannot write the settings file %1</translation>
    </message>
</context>
<context>
    <name>airlink-frame</name>
    <message>
        <source>用法：airlink-frame [--lang zh|en|auto] decode [--all] [HEX ...]
      airlink-frame [--lang zh|en|auto] encode [JSON ...]
没有参数时，标准输入的每个非空行是一个输入。
decode 每帧输出一行 JSON（cmd 写成 &quot;0x..&quot;）；--all 接着解码剩下的字节。
语言：--lang zh|en|auto，否则取环境变量 AIRLINK_LANG，否则取窗口程序的语言设置。
</source>
        <translation>usage: airlink-frame [--lang zh|en|auto] decode [--all] [HEX ...]
       airlink-frame [--lang zh|en|auto] encode [JSON ...]
Without arguments each non-empty line of standard input is one input.
decode prints one JSON line per frame (cmd written as &quot;0x..&quot;); --all goes on decoding the bytes left.
Language: --lang zh|en|auto, else the environment variable AIRLINK_LANG, else the window program&apos;s choice.
</translation>
    </message>
    <message>
        <source>退出码：0 全部输入都已转换；1 有输入不是一帧或不是帧对象；2 用法错误。
</source>
        <translation>Exit status: 0 all inputs converted, 1 an input was not a frame or object, 2 usage.
</translation>
    </message>
    <message>
        <source>airlink-frame：--lang 应为 zh、en 或 auto：%1
</source>
        <translation>airlink-frame: --lang should be zh, en or auto: %1
</translation>
    </message>
    <message>
        <source>airlink-frame：不是十六进制：“%1”</source>
        <translation>airlink-frame: not hex: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>不是 JSON 对象</source>
        <translation>not a JSON object</translation>
    </message>
    <message>
        <source>airlink-frame：JSON 不对“%1”：%2</source>
        <translation>airlink-frame: bad JSON &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>airlink-frame：不是帧对象“%1”：%2</source>
        <translation>airlink-frame: bad frame &quot;%1&quot;: %2</translation>
    </message>
</context>
</TS>
