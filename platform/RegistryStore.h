#pragma once
// The registry of the programs: a typed store of keys, sub-keys and values (texts,
// 32-bit and 64-bit integers and binary data are kept apart), saved as INI files.
//
//   current-user hive  $XDG_CONFIG_HOME/TanagerWorks/Registry.ini  (~/.config by default)
//   machine hive       /etc/TanagerWorks/Registry.ini
//
// The environment variable TGX_REGISTRY_ROOT redirects both: <root>/user/Registry.ini and
// <root>/machine/Registry.ini (tests). "Running as administrator" means the machine hive
// can be written.
//
// Root keys keep their Windows handle values. HKEY_CURRENT_USER is the user hive,
// HKEY_LOCAL_MACHINE the machine hive and HKEY_CLASSES_ROOT the machine hive's key
// "SOFTWARE\Classes"; the other roots have no hive (nothing opens under them).
//
// Every change reloads the hive file, applies itself and rewrites the whole file
// atomically, under an in-process mutex and an advisory lock file, so that writers in
// several threads and programs never lose each other's updates. A damaged file is read as
// far as it can be; what cannot be read is left out.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Value types, numbered as on Windows.
inline constexpr quint32 REG_NONE = 0;
inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;
inline constexpr quint32 REG_QWORD = 11;

enum class TRegDataType {
    rdUnknown,
    rdString,
    rdExpandString,
    rdInteger,
    rdBinary
};

// One stored value. Texts are held as text, numbers as numbers, binary data as bytes.
struct RegValue
{
    quint32 type = REG_NONE;
    QString text;       // REG_SZ, REG_EXPAND_SZ
    quint64 number = 0; // REG_DWORD (low 32 bits), REG_QWORD
    QByteArray bytes;   // REG_BINARY

    static RegValue String(const QString& s, quint32 type = REG_SZ);
    static RegValue DWord(quint32 v);
    static RegValue QWord(quint64 v);
    static RegValue Binary(const QByteArray& b);

    // The value's bytes as Windows stores them: texts UTF-16LE with the closing NUL,
    // numbers little-endian, binary data as is.
    QByteArray RawBytes() const;
    int DataSize() const { return int(RawBytes().size()); }
    bool operator==(const RegValue& o) const;
};

// One key of a hive: its name (letter case as created), its values in creation order
// and its sub-keys ordered by name without regard to case. Names match without regard
// to case, as on Windows.
struct RegKeyNode
{
    QString name;
    std::vector<std::pair<QString, RegValue>> values;
    std::map<QString, std::unique_ptr<RegKeyNode>> children; // key: lower-case name

    const RegValue* FindValue(const QString& valueName) const;
    void SetValue(const QString& valueName, const RegValue& v);
    bool RemoveValue(const QString& valueName);
    RegKeyNode* Child(const QString& childName) const;
    RegKeyNode* AddChild(const QString& childName); // existing or new
    bool RemoveChild(const QString& childName);
};

// A whole hive in memory.
class RegistryHive
{
public:
    RegistryHive();
    RegKeyNode& Root() { return *root_; }
    const RegKeyNode& Root() const { return *root_; }
    // Paths are key names joined by '\'; empty components are skipped.
    RegKeyNode* Find(const QString& path) const;
    RegKeyNode* Create(const QString& path);
    bool Remove(const QString& path); // the key with everything below it; not the root

private:
    std::unique_ptr<RegKeyNode> root_;
};

// Splits a key path into its names (empty components dropped).
QStringList SplitRegistryPath(const QString& path);

// The INI form of a hive. Parsing never fails: lines that cannot be read are skipped.
RegistryHive ParseRegistryIni(const QByteArray& bytes);
QByteArray FormatRegistryIni(const RegistryHive& hive);

// The file that holds the hive of a root key (empty when the root has no hive), and the
// key inside that hive that stands for the root (empty for the hive's top).
QString RegistryHiveFile(HKEY root);
QString RegistryRootPrefix(HKEY root);
QString RegistryUserHiveDir();
QString RegistryMachineHiveDir();
// True when this process may write the machine hive ("administrator").
bool RegistryMachineHiveWritable();

// Test hook: when set, it is asked before a hive file is read (write false) and before a
// hive file or folder is tested for write access (write true); true refuses the access as
// file modes would. It stands in for modes that do not bind root. An empty function
// removes it.
void SetRegistryAccessFault(std::function<bool(const QString& path, bool write)> refused);

// The hive of a root key as stored now (empty when missing or unreadable).
RegistryHive LoadRegistryHive(HKEY root);

// A registry object: opens one key of one root at a time and reads and writes its values.
// Without an open key it works on the root itself. Faults are ERegistryException with the
// texts "Failed to get data for 'Name'", "Invalid data type for 'Name'" and
// "Failed to set data for 'Name'".
class TRegistry
{
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER);

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root);

    // A key path is relative to the open key unless it starts with '\'.
    bool OpenKey(const QString& key, bool canCreate); // for reading and writing
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool HasCurrentKey() const { return open_; }
    QString CurrentPath() const { return path_; }

    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& name) const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;
    // Type and size of a value (size in bytes of its stored form); false when missing.
    bool GetDataInfo(const QString& name, quint32& type, int& size) const;
    TRegDataType GetDataType(const QString& name) const;
    int GetDataSize(const QString& name) const; // -1 when missing
    // The value as stored (any type); false when missing.
    bool ReadValue(const QString& name, RegValue& value) const;

    QString ReadString(const QString& name) const; // empty when missing
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;
    double ReadDateTime(const QString& name) const; // 8-byte binary value

    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteDWord(const QString& name, quint32 value);
    void WriteBool(const QString& name, bool value);
    void WriteBinaryData(const QString& name, const QByteArray& value);
    void WriteDateTime(const QString& name, double value);

    bool DeleteKey(const QString& key); // with everything below it
    bool DeleteValue(const QString& name);

private:
    QString resolve(const QString& key) const; // full path inside the hive
    const RegValue* find(const RegistryHive& hive, const QString& name) const;
    void write(const QString& name, const RegValue& v);

    HKEY root_;
    bool open_ = false;
    bool readOnly_ = false;
    QString path_; // open key below the root, '\'-joined
};
