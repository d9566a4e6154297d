/*
 * Checks the registry store, which keeps each hive in an INI file: where the files lie, how keys
 * and typed values survive a round trip, and what happens with damaged, unreadable or
 * write-protected files. Most tests write through one TRegistry and read back through another, and
 * some also compare the raw bytes of the hive file. The fault hook and the environment variable
 * belong to the whole process, so two scoped helpers set them and undo them on leaving. The last
 * tests let several threads and several processes write to one hive at the same time.
 */
#include <gtest/gtest.h>
#include "platform/Exceptions.h"
#include "platform/RegistryStore.h"
#include "tests/support/TempDir.h"
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <unistd.h>

namespace {
// An unreadable file and an empty one both give an empty array, so a caller that compares contents
// should first make sure that it read something.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder first by cutting the last part off the path, so /r/user/Registry.ini needs
// /r/user. It must return void because ASSERT_TRUE leaves with a plain return; that ends only this
// helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section('/', 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Injects refused file access into the registry store for one scope.
class ScopedRegistryFault
{
public:
    // The function gets a path and whether the access is a write, and returns true to refuse it.
    // Whatever it captures by reference has to outlive this object.
    explicit ScopedRegistryFault(std::function<bool(const QString&, bool)> refused) { SetRegistryAccessFault(std::move(refused)); }
    // Clears the hook instead of bringing back an earlier one, so two of these can't be nested.
    ~ScopedRegistryFault() { SetRegistryAccessFault({}); }
};

// Points TGX_REGISTRY_ROOT somewhere else for one test.
class ScopedRegistryRoot
{
public:
    // The old value is saved in the initialiser, before the body overwrites the variable.
    explicit ScopedRegistryRoot(const QString& root) : old_(qgetenv("TGX_REGISTRY_ROOT")) { qputenv("TGX_REGISTRY_ROOT", root.toUtf8()); }
    ~ScopedRegistryRoot() { qputenv("TGX_REGISTRY_ROOT", old_); }

private:
    QByteArray old_;
};
} // namespace

TEST(RegistryStore, HiveLocations)
{
    TestProgramDir tmp;
    const QString root = QString::fromUtf8(qgetenv("TGX_REGISTRY_ROOT"));
    EXPECT_EQ(RegistryHiveFile(HKEY_CURRENT_USER), QDir::cleanPath(root) + "/user/Registry.ini");
    EXPECT_EQ(RegistryHiveFile(HKEY_LOCAL_MACHINE), QDir::cleanPath(root) + "/machine/Registry.ini");
    // Classes root has no file of its own; it lives inside the machine hive.
    EXPECT_EQ(RegistryHiveFile(HKEY_CLASSES_ROOT), RegistryHiveFile(HKEY_LOCAL_MACHINE));
    // Roots without a hive give an empty path.
    EXPECT_TRUE(RegistryHiveFile(HKEY_USERS).isEmpty());
    EXPECT_TRUE(RegistryHiveFile(HKEY_CURRENT_CONFIG).isEmpty());

    // Without the override: $XDG_CONFIG_HOME/TanagerWorks and /etc/TanagerWorks.
    const QByteArray oldRoot = qgetenv("TGX_REGISTRY_ROOT"), oldXdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("TGX_REGISTRY_ROOT");
    // The program folder's path ends in a slash, so this names a folder cfg inside it.
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "cfg").toUtf8());
    EXPECT_EQ(RegistryHiveFile(HKEY_CURRENT_USER), tmp.path() + "cfg/TanagerWorks/Registry.ini");
    EXPECT_EQ(RegistryHiveFile(HKEY_LOCAL_MACHINE), "/etc/TanagerWorks/Registry.ini");
    // A variable that is set but empty counts as unset and leads to .config in the home folder.
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(RegistryHiveFile(HKEY_CURRENT_USER), QDir::homePath() + "/.config/TanagerWorks/Registry.ini");
    qputenv("TGX_REGISTRY_ROOT", oldRoot);
    // A null array means that the variable wasn't set before, so it is removed again rather than
    // left behind empty.
    if (oldXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldXdg);
}

TEST(RegistryStore, TypedValuesPersistApartAndKeepTheirTypes)
{
    TestProgramDir tmp;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Test\\Sub", true));
        reg.WriteString("Text", "hello wörld");
        reg.WriteExpandString("Expand", "%HOME%/x");
        reg.WriteInteger("Int", -2);
        reg.WriteBool("Flag", true);
        // The length is given explicitly because the data starts with a NUL byte, which would
        // otherwise end the string at once.
        reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xFF", 3));
        reg.WriteDateTime("When", 45000.25);
    }
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\TEST\\sub")); // names match without regard to case
    EXPECT_EQ(reg.CurrentPath(), "software\\TEST\\sub");     // as the caller gave it
    EXPECT_EQ(reg.ReadString("text"), "hello wörld");
    EXPECT_EQ(reg.ReadString("Expand"), "%HOME%/x");
    EXPECT_EQ(reg.ReadInteger("Int"), -2);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_EQ(reg.ReadBinaryData("Blob"), QByteArray("\x00\x01\xFF", 3));
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("When"), 45000.25);
    // Names come back in the order they were written and with their first spelling, although
    // lookups ignore case.
    EXPECT_EQ(reg.GetValueNames(), QStringList({"Text", "Expand", "Int", "Flag", "Blob", "When"}));

    // Text sizes count UTF-16 bytes with the ending NUL: %HOME%/x has 8 units, plus 1, times 2
    // gives 18. The date is a double kept as binary data, hence 8 bytes. A missing value has size
    // -1, so it differs from an empty one.
    struct
    {
        const char* name;
        TRegDataType type;
        int size;
    } info[] = {
        {"Text", TRegDataType::rdString, 24}, // 11 UTF-16 units + NUL
        {"Expand", TRegDataType::rdExpandString, 18},
        {"Int", TRegDataType::rdInteger, 4},
        {"Blob", TRegDataType::rdBinary, 3},
        {"When", TRegDataType::rdBinary, 8},
        {"Missing", TRegDataType::rdUnknown, -1},
    };
    for (auto& c : info) {
        EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
        EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
    }

    // Kinds are kept apart: a typed read of another kind is a registry fault.
    try {
        reg.ReadInteger("Text");
        ADD_FAILURE() << "no fault";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 'Text'");
    }
    EXPECT_THROW(reg.ReadString("Int"), ERegistryException);
    EXPECT_THROW(reg.ReadBinaryData("Text"), ERegistryException);
    try {
        reg.ReadInteger("Missing");
        ADD_FAILURE() << "no fault";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to get data for 'Missing'");
    }
    // Unlike a missing integer, which raises, a missing text reads as empty.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    // A key opened read-only cannot be written.
    EXPECT_THROW(reg.WriteString("Text", "x"), ERegistryException);

    // The INI form carries the type tags.
    const QByteArray ini = readFile(RegistryHiveFile(HKEY_CURRENT_USER));
    EXPECT_TRUE(ini.contains("[Software\\Test\\Sub]\n")) << ini.constData();
    // -2 is stored as its 32-bit two's complement bits in hexadecimal, FFFFFFFE.
    EXPECT_TRUE(ini.contains("Int=dword:FFFFFFFE\n"));
    EXPECT_TRUE(ini.contains("Blob=hex:0001FF\n"));
    EXPECT_TRUE(ini.contains("Text=sz:hello w\xC3\xB6rld\n"));
    // The user hive is private to its owner.
    EXPECT_EQ(QFile::permissions(RegistryHiveFile(HKEY_CURRENT_USER)) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(RegistryStore, KeysSubKeysAndDeletion)
{
    TestProgramDir tmp;
    TRegistry reg(HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKey("A\\B", false)); // not created without canCreate
    ASSERT_TRUE(reg.OpenKey("A\\B\\C", true));
    reg.WriteString("v", "1");
    // The leading backslash starts from the root of the hive. Without it the path would be taken
    // below the open key A\B\C.
    ASSERT_TRUE(reg.OpenKey("\\A\\b2", true)); // absolute path
    ASSERT_TRUE(reg.OpenKey("\\A\\a1", true));
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"a1", "B", "b2"})); // ordered without regard to case
    ASSERT_TRUE(reg.OpenKey("B", false));                         // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "A\\B");
    // With A\B open, C is looked up below it; after CloseKey the paths count from the root again.
    EXPECT_TRUE(reg.KeyExists("C"));
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("A\\B\\C"));
    EXPECT_TRUE(reg.DeleteKey("a\\b")); // with everything below it
    EXPECT_FALSE(reg.KeyExists("A\\B\\C"));
    EXPECT_FALSE(reg.KeyExists("A\\B"));
    // A\b2 starts with the same characters as the deleted a\b when case is ignored, so its
    // survival shows that deletion goes by whole key names and not by text prefix.
    EXPECT_TRUE(reg.KeyExists("A\\b2"));
    EXPECT_FALSE(reg.DeleteKey("A\\B")); // already gone

    ASSERT_TRUE(reg.OpenKey("A", false));
    reg.WriteInteger("x", 1);
    // Deleting ignores case too, so X removes x.
    EXPECT_TRUE(reg.DeleteValue("X"));
    EXPECT_FALSE(reg.ValueExists("x"));
    EXPECT_FALSE(reg.DeleteValue("x"));

    // An empty key survives a save and a reload.
    TRegistry again(HKEY_CURRENT_USER);
    // A\a1 never got a value, so nothing but the key itself can have kept it in the file.
    EXPECT_TRUE(again.OpenKeyReadOnly("A\\a1"));
    // Roots without a hive open nothing.
    TRegistry users(HKEY_USERS);
    EXPECT_FALSE(users.OpenKey("X", true));
    EXPECT_FALSE(users.OpenKeyReadOnly(""));
}

TEST(RegistryStore, ClassesRootIsTheMachineHivesClassesKey)
{
    TestProgramDir tmp;
    TRegistry cr(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(cr.OpenKey(".iso", true));
    // The empty name is the key's default value.
    cr.WriteString("", "Image");
    // The path stays relative to classes root; the SOFTWARE\Classes part in front of it shows only
    // when the key is opened through the machine root.
    EXPECT_EQ(cr.CurrentPath(), ".iso");
    TRegistry lm(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(lm.OpenKeyReadOnly("SOFTWARE\\Classes\\.iso"));
    EXPECT_EQ(lm.ReadString(""), "Image");
    TRegistry cu(HKEY_CURRENT_USER);
    EXPECT_FALSE(cu.KeyExists("SOFTWARE\\Classes\\.iso"));
}

TEST(RegistryStore, NamesAndTextsWithSpecialCharactersRoundTrip)
{
    TestProgramDir tmp;
    // These names hold characters that mean something in the INI form: the equals sign ends a
    // name, a bracket opens a section, a semicolon or hash starts a comment, and percent starts an
    // escape. Outer blanks, the empty name and a byte order mark could be lost when the file is
    // parsed.
    const QString names[] = {"a=b", "[x]", "100%", "semi;colon", "#hash", "back\\slash", " padded ", "", QString(QChar(0xFEFF))};
    // %41 must come back as these three characters and not be decoded to the letter A.
    const QString texts[] = {"line1\r\nline2", "%41", " lead and trail ", "tab\there", QString(QChar(0)) + "after nul",
        QString::fromUtf8("\xF0\x9F\x8E\xAC film")};
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Weird [key]\\100%=\\;x", true));
    // There are nine names and six texts, so the index wraps: name 6, " padded ", gets text 0 with
    // the line break.
    for (int i = 0; i < int(std::size(names)); ++i) reg.WriteString(names[i], texts[i % std::size(texts)]);
    TRegistry back(HKEY_CURRENT_USER);
    ASSERT_TRUE(back.OpenKeyReadOnly("Weird [key]\\100%=\\;x"));
    for (int i = 0; i < int(std::size(names)); ++i) EXPECT_EQ(back.ReadString(names[i]), texts[i % std::size(texts)]) << i;
    // The file parses to the same text it was written from.
    const QByteArray ini = readFile(RegistryHiveFile(HKEY_CURRENT_USER));
    // Parsing and formatting again must give the same bytes, so a rewrite without changes leaves
    // the file's contents as they were.
    EXPECT_EQ(FormatRegistryIni(ParseRegistryIni(ini)), ini);
}

TEST(RegistryStore, DamagedFilesReadWhatTheyCan)
{
    struct Case
    {
        const char* name;
        // A QByteArray and not a C string, because the garbage case starts with a NUL byte.
        QByteArray ini;
        const char* key;
        const char* value;
        const char* expect;
    };
    // A null expectation means that the value must not be there. The bad dword has eleven digits
    // where 32 bits need at most eight, and ABC is half a byte short. After the broken header [K,
    // values belong to no section until the next good one, so v stays 1 and doesn't become 2. V
    // and v are one name, so the later line wins.
    const Case cases[] = {
        {"empty file", "", "K", "v", nullptr},
        {"garbage", QByteArray("\x00", 1) + "\xFF\xFE garbage\n===\n[[[\n", "K", "v", nullptr},
        {"line without =", "[K]\njunk line\nv=sz:ok\n", "K", "v", "ok"},
        {"unknown tag", "[K]\nv=float:1.5\nw=sz:kept\n", "K", "v", nullptr},
        {"unknown tag keeps others", "[K]\nv=float:1.5\nw=sz:kept\n", "K", "w", "kept"},
        {"no tag", "[K]\nv=plain\n", "K", "v", nullptr},
        {"bad dword", "[K]\nv=dword:12345678901\n", "K", "v", nullptr},
        {"bad hex", "[K]\nv=hex:ABC\n", "K", "v", nullptr},
        {"values before any section", "v=sz:lost\n[K]\n", "K", "v", nullptr},
        {"broken header drops its values", "[K]\nv=sz:1\n[K\nv=sz:2\n", "K", "v", "1"},
        {"CR LF and BOM", "\xEF\xBB\xBF[K]\r\nv=sz:crlf\r\n", "K", "v", "crlf"},
        {"last duplicate wins", "[K]\nv=sz:1\nV=sz:2\n", "K", "v", "2"},
        {"sections merge", "[K]\nv=sz:1\n[k]\nw=sz:2\n", "k", "w", "2"},
        {"comments", "; note\n# note\n[K]\nv=sz:c\n", "K", "v", "c"},
        {"bad escape kept literally", "[K]\nv=sz:100%zz\n", "K", "v", "100%zz"},
        {"no final newline", "[K]\nv=sz:end", "K", "v", "end"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so no hive file is carried over from the one before.
        TestProgramDir tmp;
        writeFile(RegistryHiveFile(HKEY_CURRENT_USER), c.ini);
        TRegistry reg(HKEY_CURRENT_USER);
        const bool open = reg.OpenKeyReadOnly(c.key);
        if (!c.expect) {
            // Either outcome is accepted: an empty file has no key K at all, while with an unknown
            // tag K opens and only v is missing.
            EXPECT_FALSE(open && reg.ValueExists(c.value)) << c.name;
            continue;
        }
        ASSERT_TRUE(open) << c.name;
        EXPECT_EQ(reg.ReadString(c.value), QString::fromUtf8(c.expect)) << c.name;
        // Writing to a damaged hive rewrites it whole in the clean form.
        reg.CloseKey();
        // The key is opened again because one opened read-only refuses writes.
        ASSERT_TRUE(reg.OpenKey(c.key, false)) << c.name;
        reg.WriteInteger("added", 7);
        const QByteArray ini = readFile(RegistryHiveFile(HKEY_CURRENT_USER));
        EXPECT_EQ(FormatRegistryIni(ParseRegistryIni(ini)), ini) << c.name;
        // The value that was rescued from the damaged file must also survive the rewrite.
        EXPECT_EQ(reg.ReadString(c.value), QString::fromUtf8(c.expect)) << c.name;
    }
}

TEST(RegistryStore, DeepPathsAreRefused)
{
    TestProgramDir tmp;
    QStringList parts;
    for (int i = 0; i < 600; ++i) parts << "k";
    TRegistry reg(HKEY_CURRENT_USER);
    // Too deep a path is refused with false and not an exception. The limit lies somewhere from
    // 100 levels, which still work, to below 600.
    EXPECT_FALSE(reg.OpenKey(parts.join('\\'), true));
    EXPECT_TRUE(reg.OpenKey(parts.mid(0, 100).join('\\'), true));
}

TEST(RegistryStore, ConcurrentWritersLoseNoUpdates)
{
    TestProgramDir tmp;
    constexpr int kThreads = 4, kValues = 25;
    QList<QThread*> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop variable changes before the
        // thread may get to read it. Each thread has its own TRegistry and its own value names, so
        // an update overwritten by another thread shows up as a missing name.
        threads << QThread::create([t] {
            TRegistry reg(HKEY_CURRENT_USER);
            if (!reg.OpenKey("Concurrent", true)) return;
            for (int i = 0; i < kValues; ++i) reg.WriteInteger(QString("t%1_%2").arg(t).arg(i), i);
        });
    }
    // All threads are started before the first wait, so that their writes can overlap.
    for (QThread* th : threads) th->start();
    for (QThread* th : threads) {
        // A QThread must have finished before it is deleted.
        th->wait();
        delete th;
    }
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Concurrent"));
    // 4 threads times 25 values gives 100 names; a thread that couldn't open the key would also
    // make the count fall short.
    EXPECT_EQ(reg.GetValueNames().size(), kThreads * kValues);
    EXPECT_EQ(reg.ReadInteger("t3_24"), 24);
}

TEST(RegistryStore, MachineHiveWithoutWriteAccess)
{
    TestProgramDir tmp;
    // A registry root below a plain file can never be created, even by root.
    writeFile(tmp.file("plainfile"), "x");
    {
        ScopedRegistryRoot scoped(tmp.file("plainfile"));
        EXPECT_FALSE(RegistryMachineHiveWritable());
        TRegistry lm(HKEY_LOCAL_MACHINE);
        EXPECT_FALSE(lm.OpenKey("SOFTWARE\\X", true));
        EXPECT_FALSE(lm.OpenKeyReadOnly("SOFTWARE\\X"));
    }
    EXPECT_TRUE(RegistryMachineHiveWritable()); // the test root can be written

    {
        TRegistry lm(HKEY_LOCAL_MACHINE);
        // Written before the fault is set, so the refusals below come from the missing write
        // access and not from a missing key.
        ASSERT_TRUE(lm.OpenKey("SOFTWARE\\Vendor", true));
        lm.WriteString("Version", "1.0");
    }
    // The machine hive's folder refuses writing (injected: file modes do not bind root).
    const QString dir = QDir::cleanPath(RegistryMachineHiveDir());
    // Refuses only writes, and only below the machine hive's folder, so reading and the user hive
    // go on working. Both paths are cleaned first, as a doubled or trailing slash would spoil the
    // prefix comparison.
    ScopedRegistryFault fault([&](const QString& path, bool write) { return write && QDir::cleanPath(path).startsWith(dir); });
    EXPECT_FALSE(RegistryMachineHiveWritable());
    TRegistry lm(HKEY_LOCAL_MACHINE);
    // OpenKey asks for write access even when it isn't to create anything, so an existing key is
    // refused as well.
    EXPECT_FALSE(lm.OpenKey("SOFTWARE\\Vendor", false)); // no write access
    EXPECT_FALSE(lm.OpenKey("SOFTWARE\\New", true));
    EXPECT_FALSE(lm.DeleteKey("SOFTWARE\\Vendor"));
    ASSERT_TRUE(lm.OpenKeyReadOnly("SOFTWARE\\Vendor")); // reading still works
    EXPECT_EQ(lm.ReadString("Version"), "1.0");
    // The user hive is not touched by it.
    TRegistry cu(HKEY_CURRENT_USER);
    EXPECT_TRUE(cu.OpenKey("Software\\Mine", true));
}

// A hive file that exists but cannot be read is never replaced by a write: the change
// fails and the file keeps its bytes (the refusal is injected, as for root).
TEST(RegistryStore, UnreadableHiveIsNeverReplaced)
{
    TestProgramDir tmp;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Keep", true));
        reg.WriteString("v", "precious");
    }
    const QString file = RegistryHiveFile(HKEY_CURRENT_USER);
    const QByteArray before = readFile(file);
    // Makes sure that the file was really read; otherwise two empty arrays could match in the
    // comparison further down.
    ASSERT_TRUE(before.contains("precious"));
    {
        // Only reading is refused. Writing would still succeed, so the file survives only if the
        // store itself gives up after the failed read.
        ScopedRegistryFault fault([&](const QString& path, bool write) { return !write && path == file; });
        TRegistry reg(HKEY_CURRENT_USER);
        // If the failed read were taken for an empty hive, creating this key would save a file
        // holding only Other, and Keep would be lost.
        EXPECT_FALSE(reg.OpenKey("Other", true));
        EXPECT_FALSE(reg.OpenKeyReadOnly("Keep"));
        EXPECT_FALSE(reg.KeyExists("Keep"));
    }
    EXPECT_EQ(readFile(file), before);
    // Readable again: the kept value is there and new keys can be made.
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Keep", false));
    EXPECT_EQ(reg.ReadString("v"), "precious");
    // Keep is open at this point, so the leading backslash is needed to create the key at the
    // root.
    EXPECT_TRUE(reg.OpenKey("\\Other", true));
}

// Runs in three processes: this test starts two copies of the test program (with
// TGX_REGISTRY_CHILD set) that write through the same hive while it writes too.
TEST(RegistryStore, WritersInSeveralProgramsLoseNoUpdates)
{
    constexpr int kValues = 40;
    const QByteArray child = qgetenv("TGX_REGISTRY_CHILD");
    // Each writer uses its own prefix, so the three sets of names don't collide. If the key can't
    // be opened nothing is written, and the count at the end shows it.
    auto writeValues = [](const QString& prefix) {
        TRegistry reg(HKEY_CURRENT_USER);
        if (!reg.OpenKey("Cross", true)) return;
        for (int i = 0; i < kValues; ++i) reg.WriteInteger(prefix + QString::number(i), i);
    };
    // A child leaves before it makes a TestProgramDir, so it writes to the hive named by the
    // environment it got from its parent. Returning here also keeps it from starting children of
    // its own.
    if (!child.isEmpty()) { // a child program
        writeValues(QString::fromUtf8(child));
        return;
    }
    TestProgramDir tmp;
    QList<QProcess*> children;
    for (const char* id : {"a", "b"}) {
        auto* p = new QProcess;
        // Taken after the program folder is set up, so that the children inherit the environment
        // as it is now.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TGX_REGISTRY_CHILD", id);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=RegistryStore.WritersInSeveralProgramsLoseNoUpdates"});
        children << p;
    }
    // The parent writes before it waits for the children, so that all three can be writing at
    // once.
    writeValues("main");
    for (QProcess* p : children) {
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0);
        delete p;
    }
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Cross"));
    // Three writers with 40 values each make 120 names. One fewer would mean that a process saved
    // the hive over another's change.
    EXPECT_EQ(reg.GetValueNames().size(), 3 * kValues);
    EXPECT_EQ(reg.ReadInteger("b39"), 39);
}
