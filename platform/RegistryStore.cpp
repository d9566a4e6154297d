/*
 * Keeps a Windows-style registry in INI text files, one hive for the current user and one shared
 * by the machine and classes roots. The text is parsed into a tree of RegKeyNode objects, and the
 * tree is formatted back into text. TRegistry holds a root, a key path and two flags but no tree:
 * a read loads the hive file again, and a change goes through mutateHive, which locks, loads,
 * alters and saves. A key has to exist before values can be written to it, so OpenKey comes before
 * the Write methods.
 */
#include "platform/RegistryStore.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Windows allows at most 512 levels of keys; deeper paths are refused (this also bounds
// the recursion over a hive read from a damaged file).
constexpr int kMaxDepth = 512;

QString folded(const QString& s) { return s.toCaseFolded(); }

// ---- INI escaping ----------------------------------------------------------------------
// Names and texts are written as UTF-8; bytes that would break the line structure are
// written as %XX.
bool mustEscapeName(uchar b)
{
    return b < 0x20 || b == 0x7F || b == '%' || b == '=' || b == '[' || b == ']' || b == '\\' || b == ';' || b == '#';
}
bool mustEscapeData(uchar b) { return b < 0x20 || b == 0x7F || b == '%'; }

// Works on the UTF-8 bytes, so characters above 0x7F pass through unchanged. '=' is byte 0x3D and
// becomes "%3D" in a name, but stays as it is in data. '%' is escaped in both, which lets unescape
// tell a written escape from a percent sign in the text.
QByteArray escape(const QString& s, bool name)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray in = s.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (char c : in) {
        const uchar b = uchar(c);
        if (name ? mustEscapeName(b) : mustEscapeData(b)) {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 15]);
        } else {
            out.append(c);
        }
    }
    return out;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QString unescape(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A '%' without two hex digits after it is kept as plain text: "50%" stays "50%", while
        // "%41" gives "A".
        if (in[i] == '%' && i + 2 < in.size() && hexDigitValue(in[i + 1]) >= 0 && hexDigitValue(in[i + 2]) >= 0) {
            out.append(char(hexDigitValue(in[i + 1]) * 16 + hexDigitValue(in[i + 2])));
            i += 2;
        } else {
            out.append(in[i]);
        }
    }
    // A leading U+FEFF is part of the name, not a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(out);
}

// The digit limit keeps the result in range: 16 digits fill a quint64 exactly. "1F" gives 1 * 16 +
// 15 = 31. Empty text is refused. After a bad digit v holds only the part read so far, so use it
// only on true.
bool parseHexNumber(const QByteArray& s, int maxDigits, quint64& v)
{
    if (s.isEmpty() || s.size() > maxDigits) return false;
    v = 0;
    for (char c : s) {
        const int d = hexDigitValue(c);
        if (d < 0) return false;
        v = v * 16 + quint64(d);
    }
    return true;
}

bool parseHexBytes(const QByteArray& s, QByteArray& out)
{
    if (s.size() % 2) return false;
    out.clear();
    out.reserve(s.size() / 2);
    for (qsizetype i = 0; i < s.size(); i += 2) {
        const int hi = hexDigitValue(s[i]), lo = hexDigitValue(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.append(char(hi * 16 + lo));
    }
    return true;
}

// The tags must match those of formatValue letter for letter. On false, v is left as it was and
// ParseRegistryIni drops the line.
bool parseValue(const QByteArray& tag, const QByteArray& data, RegValue& v)
{
    quint64 n = 0;
    if (tag == "sz") {
        v = RegValue::String(unescape(data), REG_SZ);
        return true;
    }
    if (tag == "expand_sz") {
        v = RegValue::String(unescape(data), REG_EXPAND_SZ);
        return true;
    }
    if (tag == "dword") {
        if (!parseHexNumber(data, 8, n)) return false;
        v = RegValue::DWord(quint32(n));
        return true;
    }
    if (tag == "qword") {
        if (!parseHexNumber(data, 16, n)) return false;
        v = RegValue::QWord(n);
        return true;
    }
    if (tag == "hex") {
        QByteArray b;
        if (!parseHexBytes(data, b)) return false;
        v = RegValue::Binary(b);
        return true;
    }
    return false;
}

// Writes one line, such as "Count=dword:0000001A" for the DWORD 26. A type outside these five
// gives an empty line, which formatKey leaves out, so such a value is not saved.
QByteArray formatValue(const QString& name, const RegValue& v)
{
    QByteArray line = escape(name, true) + '=';
    switch (v.type) {
    case REG_SZ: return line + "sz:" + escape(v.text, false);
    case REG_EXPAND_SZ: return line + "expand_sz:" + escape(v.text, false);
    case REG_DWORD: return line + "dword:" + QByteArray::number(quint32(v.number), 16).rightJustified(8, '0').toUpper();
    case REG_QWORD: return line + "qword:" + QByteArray::number(v.number, 16).rightJustified(16, '0').toUpper();
    case REG_BINARY: return line + "hex:" + v.bytes.toHex().toUpper();
    default: return {};
    }
}

void formatKey(const RegKeyNode& node, const QByteArray& path, bool isRoot, QByteArray& out)
{
    // A key without values still gets its header, or it would be lost on the next load. The root
    // is written as "[]" only when it holds values; ParseRegistryIni reads that header back as the
    // root.
    if (!isRoot || !node.values.empty()) {
        out += '[' + path + "]\n";
        for (const auto& [name, value] : node.values) {
            const QByteArray line = formatValue(name, value);
            if (!line.isEmpty()) out += line + '\n';
        }
        out += '\n';
    }
    // The depth of a hive is bounded (kMaxDepth), so this recursion is too.
    for (const auto& [key, child] : node.children) {
        const QByteArray childPath = isRoot ? escape(child->name, true) : path + '\\' + escape(child->name, true);
        formatKey(*child, childPath, false, out);
    }
}

// ---- hive files and locks --------------------------------------------------------------
QString registryRootOverride()
{
    const QByteArray r = qgetenv("TGX_REGISTRY_ROOT");
    return r.isEmpty() ? QString() : QString::fromLocal8Bit(r);
}

bool isUserHive(const QString& file) { return file.startsWith(RegistryUserHiveDir()); }

QMutex g_locksGuard;
std::map<QString, std::unique_ptr<QMutex>> g_hiveLocks;

// One mutex per hive file, made on first use. Entries are not removed and the map holds pointers,
// so the returned reference stays valid after g_locksGuard is released.
QMutex& hiveMutex(const QString& file)
{
    QMutexLocker l(&g_locksGuard);
    auto& m = g_hiveLocks[file];
    if (!m) m = std::make_unique<QMutex>();
    return *m;
}

// Advisory lock on "<hive>.lock", held while a change reads, alters and rewrites the hive.
class HiveFileLock
{
public:
    explicit HiveFileLock(const QString& file)
    {
        const QByteArray name = QFile::encodeName(file + QStringLiteral(".lock"));
        // The lock file stays behind after use; only the flock on it counts. A failed open leaves
        // locked_ false, which the caller must check, as the constructor reports nothing else.
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        // Another program holds the lock only for one small change; wait up to ~5 s.
        for (int i = 0; i < 5000; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            QThread::usleep(1000);
        }
    }
    ~HiveFileLock()
    {
        if (fd_ >= 0) {
            if (locked_) ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

QMutex g_faultLock;
std::function<bool(const QString&, bool)> g_accessFault;

// The hook runs while g_faultLock is held, and this mutex is not recursive: the hook must not load
// or change a hive, nor call SetRegistryAccessFault.
bool accessRefused(const QString& path, bool write)
{
    QMutexLocker l(&g_faultLock);
    return g_accessFault && g_accessFault(path, write);
}

// A missing file is an empty hive; *readable tells whether an existing file could be read.
RegistryHive loadHiveFile(const QString& file, bool* readable = nullptr)
{
    if (readable) *readable = true;
    if (file.isEmpty()) return {};
    QFile f(file);
    if (accessRefused(file, false) || !f.open(QIODevice::ReadOnly)) {
        if (readable) *readable = !f.exists();
        return {};
    }
    return ParseRegistryIni(f.readAll());
}

bool pathWritable(const QString& path)
{
    if (accessRefused(path, true)) return false;
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Whether the hive file can be (created and) rewritten by this process.
bool hiveWritable(const QString& file)
{
    if (file.isEmpty()) return false;
    const QFileInfo fi(file);
    QString dir = fi.absolutePath();
    if (QFileInfo(dir).isDir()) {
        // The folder must be writable even when the hive exists, because the lock file is created
        // beside it.
        if (!pathWritable(dir)) return false;
        return !fi.exists() || pathWritable(file);
    }
    // The folder does not exist yet: it can be made when its nearest existing parent is writable.
    while (!QFileInfo(dir).exists()) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir) return false;
        dir = up;
    }
    return QFileInfo(dir).isDir() && pathWritable(dir);
}

// Loads the hive, lets `change` alter it (it sets `changed` when it did) and saves it.
template <typename F>
bool mutateHive(HKEY root, F&& change)
{
    const QString file = RegistryHiveFile(root);
    if (file.isEmpty()) return false;
    const QString dir = QFileInfo(file).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        if (!QDir().mkpath(dir)) return false;
        if (isUserHive(file)) QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Threads of this process queue on the mutex first, and then the lock file keeps out other
    // programs. Locals are destroyed in reverse order, so the file lock goes before the mutex. The
    // hive is loaded only after both are held; loaded earlier, a change saved by someone else in
    // between would be overwritten.
    QMutexLocker inProcess(&hiveMutex(file));
    HiveFileLock lock(file);
    if (!lock.locked()) return false;
    bool readable = false;
    RegistryHive hive = loadHiveFile(file, &readable);
    if (!readable) return false; // never replace a hive that could not be read
    bool changed = false;
    // False from the callback drops everything done to the loaded tree, because only the save
    // below reaches the file. An unchanged hive counts as success and the file is not rewritten.
    if (!change(hive, changed)) return false;
    if (!changed) return true;
    if (!AtomicWriteFile(file, FormatRegistryIni(hive))) return false;
    if (isUserHive(file)) QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// Splitting and joining again removes empty parts: "A\" and "\B\\C" give "A\B\C".
QString joinPath(const QString& a, const QString& b)
{
    QStringList parts = SplitRegistryPath(a);
    parts += SplitRegistryPath(b);
    return parts.join('\\');
}

[[noreturn]] void raise(const char* pattern, const QString& name)
{
    throw ERegistryException(QString::fromLatin1(pattern).arg(name));
}

} // namespace

// ---- values and keys -------------------------------------------------------------------

RegValue RegValue::String(const QString& s, quint32 type)
{
    RegValue v;
    v.type = type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ;
    v.text = s;
    return v;
}

RegValue RegValue::DWord(quint32 n)
{
    RegValue v;
    v.type = REG_DWORD;
    v.number = n;
    return v;
}

RegValue RegValue::QWord(quint64 n)
{
    RegValue v;
    v.type = REG_QWORD;
    v.number = n;
    return v;
}

RegValue RegValue::Binary(const QByteArray& b)
{
    RegValue v;
    v.type = REG_BINARY;
    v.bytes = b;
    return v;
}

QByteArray RegValue::RawBytes() const
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // UTF-16 little-endian with a closing zero, as Windows stores texts: "AB" takes (2 + 1) *
        // 2 = 6 bytes, 41 00 42 00 00 00. The buffer starts as zeros, so the loop need not write
        // the terminator.
        QByteArray out(qsizetype(text.size() + 1) * 2, '\0');
        for (qsizetype i = 0; i < text.size(); ++i) qToLittleEndian<quint16>(text.at(i).unicode(), out.data() + i * 2);
        return out;
    }
    case REG_DWORD: {
        QByteArray out(4, '\0');
        qToLittleEndian<quint32>(quint32(number), out.data());
        return out;
    }
    case REG_QWORD: {
        QByteArray out(8, '\0');
        qToLittleEndian<quint64>(number, out.data());
        return out;
    }
    case REG_BINARY: return bytes;
    default: return {};
    }
}

// Compares only the bytes the type uses: for a REG_DWORD the upper half of number does not matter.
// A REG_SZ differs from a REG_EXPAND_SZ with the same text.
bool RegValue::operator==(const RegValue& o) const
{
    return type == o.type && RawBytes() == o.RawBytes();
}

// The pointer refers into the values list, so it holds only until that list changes or the node is
// destroyed.
const RegValue* RegKeyNode::FindValue(const QString& valueName) const
{
    for (const auto& [n, v] : values)
        if (n.compare(valueName, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

void RegKeyNode::SetValue(const QString& valueName, const RegValue& v)
{
    for (auto& [n, old] : values)
        if (n.compare(valueName, Qt::CaseInsensitive) == 0) {
            // Only the data is replaced: the value keeps its place and its first spelling, so
            // setting "PATH" over "Path" still lists "Path".
            old = v;
            return;
        }
    values.emplace_back(valueName, v);
}

bool RegKeyNode::RemoveValue(const QString& valueName)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it->first.compare(valueName, Qt::CaseInsensitive) == 0) {
            values.erase(it);
            return true;
        }
    return false;
}

RegKeyNode* RegKeyNode::Child(const QString& childName) const
{
    const auto it = children.find(folded(childName));
    return it == children.end() ? nullptr : it->second.get();
}

RegKeyNode* RegKeyNode::AddChild(const QString& childName)
{
    // The folded name is the map key, and the node keeps the spelling it was made with. Adding
    // "software" after "SOFTWARE" returns the existing node, name unchanged.
    auto& slot = children[folded(childName)];
    if (!slot) {
        slot = std::make_unique<RegKeyNode>();
        slot->name = childName;
    }
    return slot.get();
}

bool RegKeyNode::RemoveChild(const QString& childName) { return children.erase(folded(childName)) > 0; }

RegistryHive::RegistryHive() : root_(std::make_unique<RegKeyNode>()) {}

QStringList SplitRegistryPath(const QString& path) { return path.split('\\', Qt::SkipEmptyParts); }

RegKeyNode* RegistryHive::Find(const QString& path) const
{
    RegKeyNode* node = root_.get();
    for (const QString& part : SplitRegistryPath(path)) {
        node = node->Child(part);
        if (!node) return nullptr;
    }
    return node;
}

RegKeyNode* RegistryHive::Create(const QString& path)
{
    const QStringList parts = SplitRegistryPath(path);
    // Checked before the walk, so a refused path leaves no half-made keys behind.
    if (parts.size() > kMaxDepth) return nullptr;
    RegKeyNode* node = root_.get();
    for (const QString& part : parts) node = node->AddChild(part);
    return node;
}

bool RegistryHive::Remove(const QString& path)
{
    QStringList parts = SplitRegistryPath(path);
    // The root has no parent to remove it from. For "A\B\C" the parent is "A\B", and "C" is erased
    // there with its subkeys.
    if (parts.isEmpty()) return false;
    const QString last = parts.takeLast();
    RegKeyNode* parent = Find(parts.join('\\'));
    return parent && parent->RemoveChild(last);
}

// ---- INI form --------------------------------------------------------------------------

RegistryHive ParseRegistryIni(const QByteArray& input)
{
    // Damaged lines are skipped and the rest is still read. A header that occurs twice adds to the
    // same key, and for a value that occurs twice the last line wins.
    RegistryHive hive;
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    RegKeyNode* current = nullptr;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0) end = bytes.size();
        QByteArray line = bytes.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            // Cleared before the checks, so the values under a rejected header are dropped instead
            // of landing in the key above.
            current = nullptr;
            if (!line.endsWith(']') || line.size() < 2) continue; // damaged header: skip its values
            const QList<QByteArray> parts = line.mid(1, line.size() - 2).split('\\');
            if (parts.size() > kMaxDepth) continue;
            QStringList names;
            bool valid = true;
            for (const QByteArray& p : parts) {
                if (p.isEmpty()) continue;
                const QString name = unescape(p);
                // A backslash can only come from an escape here, since the plain ones were split
                // off. Such a name could not be reached through SplitRegistryPath, so the whole
                // section is skipped.
                if (name.contains('\\')) valid = false; // not a key name
                if (!name.isEmpty()) names << name;
            }
            if (!valid) continue;
            RegKeyNode* node = &hive.Root();
            for (const QString& name : names) node = node->AddChild(name);
            current = node;
            continue;
        }
        if (!current) continue;
        // The first '=' ends the name, because escape writes one inside a name as "%3D". The first
        // ':' after it ends the tag, so data may hold both signs: "a%3Db=sz:x:y=z" gives the name
        // "a=b" and the text "x:y=z".
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const qsizetype colon = line.indexOf(':', eq + 1);
        if (colon < 0) continue;
        RegValue v;
        if (!parseValue(line.mid(eq + 1, colon - eq - 1), line.mid(colon + 1), v)) continue;
        current->SetValue(unescape(line.left(eq)), v);
    }
    return hive;
}

QByteArray FormatRegistryIni(const RegistryHive& hive)
{
    QByteArray out = "; TanagerWorks registry hive\n\n";
    formatKey(hive.Root(), QByteArray(), true, out);
    return out;
}

// ---- locations -------------------------------------------------------------------------

QString RegistryUserHiveDir()
{
    const QString root = registryRootOverride();
    if (!root.isEmpty()) return QDir::cleanPath(root + QStringLiteral("/user")) + '/';
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/TanagerWorks")) + '/';
}

QString RegistryMachineHiveDir()
{
    const QString root = registryRootOverride();
    if (!root.isEmpty()) return QDir::cleanPath(root + QStringLiteral("/machine")) + '/';
    return QStringLiteral("/etc/TanagerWorks/");
}

// The machine and classes roots share one file and are told apart by RegistryRootPrefix. The empty
// result for any other root is what callers test to refuse it.
QString RegistryHiveFile(HKEY root)
{
    switch (root) {
    case HKEY_CURRENT_USER: return RegistryUserHiveDir() + QStringLiteral("Registry.ini");
    case HKEY_LOCAL_MACHINE:
    case HKEY_CLASSES_ROOT: return RegistryMachineHiveDir() + QStringLiteral("Registry.ini");
    default: return {};
    }
}

QString RegistryRootPrefix(HKEY root)
{
    return root == HKEY_CLASSES_ROOT ? QStringLiteral("SOFTWARE\\Classes") : QString();
}

void SetRegistryAccessFault(std::function<bool(const QString& path, bool write)> refused)
{
    QMutexLocker l(&g_faultLock);
    g_accessFault = std::move(refused);
}

bool RegistryMachineHiveWritable() { return hiveWritable(RegistryHiveFile(HKEY_LOCAL_MACHINE)); }

RegistryHive LoadRegistryHive(HKEY root) { return loadHiveFile(RegistryHiveFile(root)); }

// ---- registry object -------------------------------------------------------------------

TRegistry::TRegistry(HKEY root) : root_(root) {}

// path_ is relative to the old root, so the key is closed rather than carried over.
void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    root_ = root;
}

// Gives the path from the top of the hive file. With "Software\App" open, "View" means
// "Software\App\View", "\Other" means "Other" from the root, and an empty key means the open key
// itself. With no key open, names count from the root. For HKEY_CLASSES_ROOT ".txt" becomes
// "SOFTWARE\Classes\.txt".
QString TRegistry::resolve(const QString& key) const
{
    const QString rel = key.startsWith('\\') || !open_ ? key : joinPath(path_, key);
    return joinPath(RegistryRootPrefix(root_), rel);
}

// Needs a writable hive even when the key exists; OpenKeyReadOnly is the way in without write
// access. On failure the key open before stays open, since the fields are set only at the end.
bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString file = RegistryHiveFile(root_);
    if (!hiveWritable(file)) return false; // no write access (machine hive without rights)
    const QString full = resolve(key);
    if (SplitRegistryPath(full).size() > kMaxDepth) return false;
    bool exists = LoadRegistryHive(root_).Find(full) != nullptr;
    if (!exists && canCreate) {
        exists = mutateHive(root_, [&](RegistryHive& hive, bool& changed) {
            // Another program may have made the key since the test above; that is a success with
            // nothing to save.
            if (hive.Find(full)) return true;
            changed = true;
            return hive.Create(full) != nullptr;
        });
    }
    if (!exists) return false;
    const QString prefix = RegistryRootPrefix(root_);
    QStringList parts = SplitRegistryPath(full);
    // path_ is kept without the root prefix, because resolve puts it in front again; left in, it
    // would appear twice.
    parts = parts.mid(SplitRegistryPath(prefix).size());
    path_ = parts.join('\\');
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    if (RegistryHiveFile(root_).isEmpty()) return false;
    const QString full = resolve(key);
    if (!LoadRegistryHive(root_).Find(full)) return false;
    QStringList parts = SplitRegistryPath(full).mid(SplitRegistryPath(RegistryRootPrefix(root_)).size());
    path_ = parts.join('\\');
    open_ = true;
    // Makes write raise and the two delete methods return false.
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    open_ = false;
    readOnly_ = false;
    path_.clear();
}

bool TRegistry::KeyExists(const QString& key) const
{
    if (RegistryHiveFile(root_).isEmpty()) return false;
    return LoadRegistryHive(root_).Find(resolve(key)) != nullptr;
}

// The pointer refers into the hive passed in, so the caller must keep that hive in a variable
// while using the result.
const RegValue* TRegistry::find(const RegistryHive& hive, const QString& name) const
{
    const RegKeyNode* node = hive.Find(resolve(QString()));
    return node ? node->FindValue(name) : nullptr;
}

bool TRegistry::ValueExists(const QString& name) const
{
    const RegistryHive hive = LoadRegistryHive(root_);
    return find(hive, name) != nullptr;
}

QStringList TRegistry::GetKeyNames() const
{
    QStringList names;
    const RegistryHive hive = LoadRegistryHive(root_);
    if (const RegKeyNode* node = hive.Find(resolve(QString())))
        for (const auto& [k, child] : node->children) names << child->name;
    return names;
}

QStringList TRegistry::GetValueNames() const
{
    QStringList names;
    const RegistryHive hive = LoadRegistryHive(root_);
    if (const RegKeyNode* node = hive.Find(resolve(QString())))
        for (const auto& [n, v] : node->values) names << n;
    return names;
}

bool TRegistry::ReadValue(const QString& name, RegValue& value) const
{
    const RegistryHive hive = LoadRegistryHive(root_);
    const RegValue* v = find(hive, name);
    if (!v) return false;
    value = *v;
    return true;
}

bool TRegistry::GetDataInfo(const QString& name, quint32& type, int& size) const
{
    RegValue v;
    if (!ReadValue(name, v)) return false;
    type = v.type;
    size = v.DataSize();
    return true;
}

// A REG_QWORD has no type of its own here and gives rdUnknown, as a missing value does;
// GetDataInfo tells the two apart.
TRegDataType TRegistry::GetDataType(const QString& name) const
{
    RegValue v;
    if (!ReadValue(name, v)) return TRegDataType::rdUnknown;
    switch (v.type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    default: return TRegDataType::rdUnknown;
    }
}

int TRegistry::GetDataSize(const QString& name) const
{
    RegValue v;
    return ReadValue(name, v) ? v.DataSize() : -1;
}

// A missing value reads as empty text, unlike ReadInteger and ReadBinaryData, which raise. A value
// of the wrong type raises in all three.
QString TRegistry::ReadString(const QString& name) const
{
    RegValue v;
    if (!ReadValue(name, v)) return {};
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) raise("Invalid data type for '%1'", name);
    return v.text;
}

int TRegistry::ReadInteger(const QString& name) const
{
    RegValue v;
    if (!ReadValue(name, v)) raise("Failed to get data for '%1'", name);
    if (v.type != REG_DWORD) raise("Invalid data type for '%1'", name);
    // Goes through quint32 so the bits are kept: FFFFFFFF reads as -1, matching WriteInteger.
    return int(quint32(v.number));
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    RegValue v;
    if (!ReadValue(name, v)) raise("Failed to get data for '%1'", name);
    if (v.type != REG_BINARY) raise("Invalid data type for '%1'", name);
    return v.bytes;
}

double TRegistry::ReadDateTime(const QString& name) const
{
    const QByteArray b = ReadBinaryData(name);
    // The double is stored as eight raw bytes; a shorter value would make the conversion below
    // read past the buffer.
    if (b.size() != int(sizeof(double))) raise("Invalid data type for '%1'", name);
    return qFromLittleEndian<double>(b.constData());
}

// Saves to the hive file before returning, and raises when the change cannot be saved. It does not
// create a missing key: OpenKey must have made it.
void TRegistry::write(const QString& name, const RegValue& v)
{
    if (readOnly_ || RegistryHiveFile(root_).isEmpty()) raise("Failed to set data for '%1'", name);
    const QString full = resolve(QString());
    const bool ok = mutateHive(root_, [&](RegistryHive& hive, bool& changed) {
        RegKeyNode* node = hive.Find(full);
        if (!node) return false; // the key was deleted meanwhile
        node->SetValue(name, v);
        changed = true;
        return true;
    });
    if (!ok) raise("Failed to set data for '%1'", name);
}

void TRegistry::WriteString(const QString& name, const QString& value) { write(name, RegValue::String(value, REG_SZ)); }
void TRegistry::WriteExpandString(const QString& name, const QString& value) { write(name, RegValue::String(value, REG_EXPAND_SZ)); }
void TRegistry::WriteInteger(const QString& name, int value) { write(name, RegValue::DWord(quint32(value))); }
void TRegistry::WriteDWord(const QString& name, quint32 value) { write(name, RegValue::DWord(value)); }
void TRegistry::WriteBool(const QString& name, bool value) { write(name, RegValue::DWord(value ? 1 : 0)); }
void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) { write(name, RegValue::Binary(value)); }

void TRegistry::WriteDateTime(const QString& name, double value)
{
    QByteArray b(int(sizeof(double)), '\0');
    qToLittleEndian<double>(value, b.data());
    write(name, RegValue::Binary(b));
}

bool TRegistry::DeleteKey(const QString& key)
{
    if (readOnly_ || !hiveWritable(RegistryHiveFile(root_))) return false;
    const QString full = resolve(key);
    // Refuses the root itself, and for HKEY_CLASSES_ROOT also "SOFTWARE\Classes", whose two parts
    // equal the prefix. An empty key while one is open means the open key with its subkeys.
    if (SplitRegistryPath(full).size() <= SplitRegistryPath(RegistryRootPrefix(root_)).size()) return false;
    bool removed = false;
    const bool ok = mutateHive(root_, [&](RegistryHive& hive, bool& changed) {
        // When nothing was removed the callback still returns true, so mutateHive ends without a
        // write; the outer flag carries the real answer.
        removed = hive.Remove(full);
        changed = removed;
        return true;
    });
    return ok && removed;
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (readOnly_ || !hiveWritable(RegistryHiveFile(root_))) return false;
    const QString full = resolve(QString());
    bool removed = false;
    const bool ok = mutateHive(root_, [&](RegistryHive& hive, bool& changed) {
        RegKeyNode* node = hive.Find(full);
        // A missing key and a missing value both end as false, without rewriting the file.
        removed = node && node->RemoveValue(name);
        changed = removed;
        return true;
    });
    return ok && removed;
}
