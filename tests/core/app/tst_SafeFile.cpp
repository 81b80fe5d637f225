/*
 * Exercises SafeFile, SettingsFile, AppCore and the JSON reader on real files, FIFOs, sockets,
 * folders and devices. init() gives each test, and each data row, its own temporary folder;
 * makeNode() puts the odd node there, and fileType() and readFile() then look at the disk without
 * going through the code under test. A call that is refused must return its failure value, give a
 * reason and leave both the node and the caller's buffer as they were. A call that waited on a
 * FIFO would hang the program, so merely getting to the end is part of the result.
 */
#include "AppCore.h"
#include "SafeFile.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Files are replaced whole or not at all and only when they are regular files; files are read
// without waiting on them and within a bound; a settings.ini that is no file holds nothing up.
class TestSafeFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeReplacesWhole();
    void nonRegularPaths_data();
    void nonRegularPaths();
    void readBound_data();
    void readBound();
    void failedWriteKeepsTheFile();
    void settingsThatIsNoFile();
    void settingsAreSavedWhole();
    void jsonReaderRefusesAFifo();

private:
    // Makes a node of kind at path; false when this kind cannot be made here.
    bool makeNode(const QString &kind, const QString &path);
    static unsigned fileType(const QString &path);
    static QByteArray readFile(const QString &path);

    QScopedPointer<QTemporaryDir> dir;
    int socketFd = -1;
};

// Runs before each data row too, which is why rows can all use the same names, such as "node" and
// "file", without meeting each other's leftovers.
void TestSafeFile::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
}

// Closes the descriptor that makeNode() left open for a socket row. -1 stands for none, and
// setting it back keeps a later row from closing a number that may by then belong to something
// else.
void TestSafeFile::cleanup()
{
    if (socketFd >= 0)
        ::close(socketFd);
    socketFd = -1;
}

// stat() follows links, so a link to a FIFO reports S_IFIFO, the type of its target. 0 means that
// nothing could be examined there.
unsigned TestSafeFile::fileType(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// The marker keeps a file that cannot be opened apart from one that is empty, which a plain empty
// result would not.
QByteArray TestSafeFile::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool TestSafeFile::makeNode(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    // The FIFO itself is made at path + ".target" and path becomes the link to it, so the caller
    // still works with path alone.
    if (kind == QLatin1String("link to a fifo"))
        return makeNode(QStringLiteral("fifo"), path + QStringLiteral(".target"))
            && QFile::link(path + QStringLiteral(".target"), path);
    if (kind == QLatin1String("socket")) {
        // Kept in the member so that cleanup() can close it, also when a later step here fails and
        // returns false.
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // sun_path has a fixed size and needs room for the closing zero, so a name of exactly that
        // size is already too long. With 108 bytes, as on Linux, 107 is the longest that passes.
        if (socketFd < 0 || name.size() >= int(sizeof address.sun_path))
            return false;
        // The closing zero is not copied; it is there because address was zeroed as a whole.
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        return ::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    return false;
}

void TestSafeFile::writeReplacesWhole()
{
    const QString path = dir->filePath(QStringLiteral("profile.json"));
    QString reason;
    QCOMPARE(SafeFile::write(path, "first", &reason), 0);
    QCOMPARE(readFile(path), QByteArray("first"));
    QCOMPARE(SafeFile::write(path, "second, longer", &reason), 0);
    QCOMPARE(readFile(path), QByteArray("second, longer"));
    // Through a link the file it names is replaced; the link stays a link.
    const QString link = dir->filePath(QStringLiteral("link.json"));
    QVERIFY(QFile::link(path, link));
    QCOMPARE(SafeFile::write(link, "third", &reason), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(path), QByteArray("third"));
    // Hidden and system entries are listed as well, so a temporary file left behind by any of the
    // three writes would show up as an extra name. The listing is sorted by name, hence link.json
    // first.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("link.json"), QStringLiteral("profile.json")}));
}

void TestSafeFile::nonRegularPaths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("fifo") << "fifo" << "命名管道";
    // A link is judged by what it points to, so the expected word is the same as for the FIFO
    // itself.
    QTest::newRow("link to a fifo") << "link to a fifo" << "命名管道";
    QTest::newRow("socket") << "socket" << "套接字";
    QTest::newRow("folder") << "folder" << "文件夹";
}

void TestSafeFile::nonRegularPaths()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const QString path = dir->filePath(QStringLiteral("node"));
    // A false result need not be a fault of the code under test: a long temporary path, for
    // example, leaves no room for the socket's name. The row is then skipped.
    if (!makeNode(kind, path))
        QSKIP("this kind of file cannot be made here");
    // Noted before the calls and compared at the end: a write that renamed a new file over the
    // node would turn its type into a regular file's.
    const unsigned type = fileType(path);
    QString reason;
    // A FIFO without a writer or reader must not block either call.
    QCOMPARE(SafeFile::write(path, "x", &reason), -1);
    QVERIFY2(reason.contains(said), qPrintable(reason));
    // Filled beforehand, so that a refused read which clears or partly fills the caller's buffer
    // is noticed.
    QByteArray bytes("untouched");
    QCOMPARE(SafeFile::read(path, 1024, &bytes, &reason), -1);
    QVERIFY2(reason.contains(said), qPrintable(reason));
    QCOMPARE(bytes, QByteArray("untouched"));
    QCOMPARE(fileType(path), type);
}

void TestSafeFile::readBound_data()
{
    QTest::addColumn<QString>("path");   // empty: a file of size bytes made by the test
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    // The bound passed to read() is 1024 and counts as allowed: 1024 bytes are read, 1025 are
    // refused as too large, and an empty file is a success with no bytes.
    QTest::newRow("within the bound") << QString() << 1000 << 0 << QString();
    QTest::newRow("at the bound") << QString() << 1024 << 0 << QString();
    QTest::newRow("one past the bound") << QString() << 1025 << -1 << "过大";
    QTest::newRow("empty") << QString() << 0 << 0 << QString();
    // Endless devices are refused before a byte is read.
    QTest::newRow("/dev/zero") << "/dev/zero" << 0 << -1 << "设备";
    // Reading this device would give no bytes at all, so the refusal has to rest on the kind of
    // file and not on the amount of data.
    QTest::newRow("/dev/null") << "/dev/null" << 0 << -1 << "设备";
    // No word is expected here: every string contains the empty one, so the test asks just for
    // some reason.
    QTest::newRow("missing") << "/nonexistent/file" << 0 << -1 << QString();
}

void TestSafeFile::readBound()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(int, status);
    QFETCH(QString, said);
    QByteArray content(size, 'a');
    // 31 is odd, so the pattern runs through all 256 byte values before it repeats: 7, 38, 69 and
    // so on, with 255 at i = 8 and 30 at i = 9. Zero bytes and bytes above 127 must come through
    // unchanged, and a shifted or shortened read does not match.
    for (int i = 0; i < size; ++i)
        content[i] = char(i * 31 + 7);
    if (path.isEmpty()) {
        path = dir->filePath(QStringLiteral("file"));
        // QFile buffers what is written; the end of this block closes the file, so all bytes are
        // on disk before read() opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(size));
    }
    QByteArray bytes;
    QString reason;
    QCOMPARE(SafeFile::read(path, 1024, &bytes, &reason), status);
    if (status == 0)
        QCOMPARE(bytes, content);
    else
        QVERIFY2(!reason.isEmpty() && reason.contains(said), qPrintable(reason));
}

void TestSafeFile::failedWriteKeepsTheFile()
{
    // Root is not held back by folder permissions, so the write below would succeed.
    if (::geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    const QString folder = dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/profile.json");
    QString reason;
    QCOMPARE(SafeFile::write(path, "old", &reason), 0);
    // No temporary file can be made beside it: the old content stays, whole.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QCOMPARE(SafeFile::write(path, "new", &reason), -1);
    QVERIFY(!reason.isEmpty());
    // Write access is given back so that the temporary folder can be removed with its contents.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(readFile(path), QByteArray("old"));
}

void TestSafeFile::settingsThatIsNoFile()
{
    // Set before the core is created, because the core finds its settings file through this
    // variable.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->filePath(QStringLiteral("config"))));
    const QString folder = dir->filePath(QStringLiteral("config/airlinkpanel"));
    QVERIFY(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/settings.ini");
    QVERIFY(makeNode(QStringLiteral("fifo"), settings));
    QString errorText;
    QCOMPARE(SettingsFile::check(settings, &errorText), -1);
    QVERIFY2(errorText.contains(settings), qPrintable(errorText));
    QVERIFY(!SettingsFile::store(settings, QStringLiteral("1"), QStringLiteral("x")));

    // The core starts on the defaults (a FIFO without a writer would block it for good) and
    // says why nothing can be stored.
    AppCore core;
    QVERIFY2(core.settingsError().contains(settings), qPrintable(core.settingsError()));
    // Nothing was loaded and nothing could be stored, so the port settings come back as an invalid
    // variant.
    QVERIFY(!core.value(AppCore::SerialSettingsKey).isValid());
    QCOMPARE(core.setValue(AppCore::TelephoneKey, QStringLiteral("0571-1"), &errorText), -1);
    // A later save reports the same text as the start did, so the person reads one cause and not
    // two.
    QCOMPARE(errorText, core.settingsError());
    // None of the attempts may have replaced the FIFO with a regular file.
    QCOMPARE(fileType(settings), unsigned(S_IFIFO));
}

void TestSafeFile::settingsAreSavedWhole()
{
    // A second name of the old file keeps the old content: the save made a new file and renamed
    // it into place, so a reader never sees half of one.
    const QString settings = dir->filePath(QStringLiteral("settings.ini"));
    QVERIFY(SettingsFile::store(settings, QStringLiteral("1"), QStringLiteral("first")));
    const QByteArray first = readFile(settings);
    const QString oldName = dir->filePath(QStringLiteral("old.ini"));
    // A hard link shares the file's content instead of copying it, so a save that wrote into the
    // existing file would change old.ini too.
    QVERIFY(::link(QFile::encodeName(settings).constData(), QFile::encodeName(oldName).constData()) == 0);
    QVERIFY(SettingsFile::store(settings, QStringLiteral("1"), QStringLiteral("second")));
    QCOMPARE(readFile(oldName), first);
    QVERIFY(readFile(settings).contains("second"));
}

// The reader has to refuse by file type before a blocking open, since a FIFO without a writer
// would hold it up. The message must name the path and also carry the reason.
void TestSafeFile::jsonReaderRefusesAFifo()
{
    const QString path = dir->filePath(QStringLiteral("commandString.json"));
    QVERIFY(makeNode(QStringLiteral("fifo"), path));
    QJsonDocument doc;
    QString errorText;
    QCOMPARE(readJsonFile(path, doc, errorText), -1);
    QVERIFY2(errorText.startsWith(QStringLiteral("打开%1失败：").arg(path)) && errorText.contains(QStringLiteral("命名管道")),
             qPrintable(errorText));
}

QTEST_GUILESS_MAIN(TestSafeFile)

#include "tst_SafeFile.moc"
