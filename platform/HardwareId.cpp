/*
 * Builds a four-part text about the machine. A source reads small system files beneath a root
 * folder and presents them as property maps under WMI class names; THardwareId holds a selection
 * of properties per class, and GenerateHardwareId queries the classes in turn and appends the
 * chosen values to the shared HardwareId::TmpStr. Generating only appends, while CreateDebug
 * clears the text, so a fresh description starts with CreateDebug. TmpStr is one string for the
 * whole program and has no lock, so descriptions have to be built one at a time.
 */
#include "platform/HardwareId.h"
#include "platform/Exceptions.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSysInfo>

namespace {

const QString kIdCrLf = QStringLiteral("\r\n");

// Answers a query from the files beneath root_. A property without a value is stored as a null
// QVariant, which prints as empty text; an unknown class gives an empty list, just like a class
// whose files are absent.
class SystemHardwareSource : public IHardwareSource
{
public:
    explicit SystemHardwareSource(QString root) : root_(std::move(root)) {}

    QList<QVariantMap> Query(const QString& ClassName) override
    {
        if (ClassName == QLatin1String("Win32_BaseBoard")) return baseBoard();
        if (ClassName == QLatin1String("Win32_OperatingSystem")) return operatingSystem();
        if (ClassName == QLatin1String("Win32_BIOS")) return bios();
        if (ClassName == QLatin1String("Win32_Processor")) return processors();
        return {};
    }

private:
    // The argument must not start with a slash: QDir::filePath returns an absolute path unchanged,
    // which would bypass root_.
    QString path(const QString& relative) const { return QDir(root_).filePath(relative); }

    // One line of a small system file, trimmed; null when absent or empty.
    QVariant value(const QString& relative) const
    {
        QFile f(path(relative));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString v = QString::fromUtf8(f.read(4096)).trimmed();
        return v.isEmpty() ? QVariant() : QVariant(v);
    }

    bool haveDmi() const { return QFileInfo(path(QStringLiteral("sys/class/dmi/id"))).isDir(); }

    QList<QVariantMap> baseBoard() const
    {
        // Without the DMI folder there is no object at all, so only the heading is printed. With
        // the folder but without a file in it, the object exists and the property is null.
        if (!haveDmi()) return {};
        QVariantMap o;
        o["SerialNumber"] = QVariant(); // never read
        o["Manufacturer"] = value(QStringLiteral("sys/class/dmi/id/board_vendor"));
        o["Product"] = value(QStringLiteral("sys/class/dmi/id/board_name"));
        o["Model"] = QVariant();
        return {o};
    }

    QList<QVariantMap> operatingSystem() const
    {
        QMap<QString, QString> release;
        QFile f(path(QStringLiteral("etc/os-release")));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& raw : f.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                const int eq = line.indexOf('=');
                // The test for eq <= 0 drops lines without an equals sign as well as lines with an
                // empty key.
                if (line.startsWith('#') || eq <= 0) continue;
                QString v = line.mid(eq + 1).trimmed();
                // Removes one matching pair of quotes, so "Some Linux 12" in quotes becomes Some
                // Linux 12. The size test keeps a lone quote from matching itself as both ends.
                // Escapes inside the quotes stay as written.
                if (v.size() >= 2 && (v.startsWith('"') || v.startsWith('\'')) && v.endsWith(v.at(0))) v = v.mid(1, v.size() - 2);
                release.insert(line.left(eq), v);
            }
        }
        // A missing key and an empty value both become null.
        auto rel = [&](const char* key) { return release.value(key).isEmpty() ? QVariant() : QVariant(release.value(key)); };
        QVariantMap o;
        o["Version"] = rel("VERSION_ID");
        o["BuildNumber"] = rel("BUILD_ID");
        o["BuildType"] = value(QStringLiteral("proc/sys/kernel/osrelease"));
        o["Manufacturer"] = rel("NAME");
        o["Name"] = release.value("PRETTY_NAME").isEmpty() ? rel("NAME") : rel("PRETTY_NAME");
        o["SerialNumber"] = QVariant();
        return {o};
    }

    QList<QVariantMap> bios() const
    {
        if (!haveDmi()) return {};
        const QVariant version = value(QStringLiteral("sys/class/dmi/id/bios_version"));
        const QVariant vendor = value(QStringLiteral("sys/class/dmi/id/bios_vendor"));
        const QVariant date = value(QStringLiteral("sys/class/dmi/id/bios_date"));
        // A list even when it has one entry, so it prints in brackets: version 1.20 and date
        // 01/02/2020 give [1.20|01/02/2020], and with neither present the text is [].
        QVariantList versions;
        if (!version.isNull()) versions << version;
        if (!date.isNull()) versions << date;
        QVariantMap o;
        o["BIOSVersion"] = versions;
        o["BuildNumber"] = QVariant();
        o["Description"] = version;
        o["Manufacturer"] = vendor;
        o["Name"] = version;
        o["SerialNumber"] = QVariant();
        o["Version"] = version;
        return {o};
    }

    QList<QVariantMap> processors() const
    {
        QFile f(path(QStringLiteral("proc/cpuinfo")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString arch = value(QStringLiteral("proc/sys/kernel/arch")).toString();
        if (arch.isEmpty()) arch = QSysInfo::currentCpuArchitecture();
        // One object per physical package, as the processor class counts them.
        QList<QVariantMap> list;
        QStringList packagesSeen;
        QMap<QString, QString> entry;
        // Closes one block of cpuinfo, which describes one logical processor. Sixteen blocks with
        // the same physical id yield one object, built from the first of them; blocks without a
        // physical id all count as package 0.
        auto flush = [&] {
            if (entry.isEmpty()) return;
            const QString package = entry.value("physical id", QStringLiteral("0"));
            if (!packagesSeen.contains(package)) {
                packagesSeen << package;
                const QString vendor = entry.value("vendor_id");
                // The architecture name stands unless a known vendor is paired with a 64-bit one:
                // GenuineIntel on x86_64 with family 6, model 158 and stepping 10 gives "Intel64
                // Family 6 Model 158 Stepping 10".
                QString family = arch;
                if (vendor == QLatin1String("GenuineIntel") && arch.contains("64"))
                    family = QStringLiteral("Intel64");
                else if (vendor == QLatin1String("AuthenticAMD") && arch.contains("64"))
                    family = QStringLiteral("AMD64");
                QVariantMap o;
                if (entry.contains("cpu family"))
                    o["Description"] = QStringLiteral("%1 Family %2 Model %3 Stepping %4")
                                           .arg(family, entry.value("cpu family"), entry.value("model"), entry.value("stepping"));
                else
                    o["Description"] = QVariant();
                o["Manufacturer"] = vendor.isEmpty() ? QVariant() : QVariant(vendor);
                o["Name"] = entry.value("model name").isEmpty() ? QVariant() : QVariant(entry.value("model name"));
                o["ProcessorId"] = QVariant(); // never read
                o["UniqueId"] = QVariant();
                list << o;
            }
            entry.clear();
        };
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.trimmed().isEmpty()) {
                flush();
                continue;
            }
            const int colon = line.indexOf(':');
            if (colon < 0) continue;
            entry.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        // Text that ends without a newline has no blank line to close its last block. Otherwise
        // entry is already empty and this call does nothing.
        flush();
        return list;
    }

    QString root_;
};

// A number as the general float format writes it: up to 15 significant digits, the
// locale's decimal separator, no group separators, exponents as "E15" / "E-5".
QString FloatText(double d)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(d, 'g', 15);
    const QString e = locale.exponential();
    const qsizetype at = text.indexOf(e, 0, Qt::CaseInsensitive);
    // Rewrites the exponent only; in the C locale "1e+20" becomes "1E20" and "1e-05" becomes
    // "1E-5". The plus sign and leading zeros go, but at least one digit stays.
    if (at >= 0) {
        QString exponent = text.mid(at + e.size());
        bool negative = false;
        if (exponent.startsWith(locale.negativeSign())) {
            negative = true;
            exponent.remove(0, locale.negativeSign().size());
        } else if (exponent.startsWith(locale.positiveSign()))
            exponent.remove(0, locale.positiveSign().size());
        while (exponent.size() > 1 && exponent.startsWith(locale.zeroDigit())) exponent.remove(0, locale.zeroDigit().size());
        text = text.left(at) + 'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

QString ElementText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    // A byte is taken as a character code: 65 gives "A", not "65".
    case QMetaType::UChar: return QString(QChar(static_cast<ushort>(v.value<uchar>())));
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toString();
    case QMetaType::Float:
    case QMetaType::Double: return FloatText(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.canConvert<QString>() ? v.toString() : QString();
    }
}

// Appends the heading, then each selected property of each object, followed by a space. An empty
// value still leaves its space: manufacturer V, product P and a null model give "MB:  V P  ". An
// empty selection skips both heading and query. The enum member is the index into names, so each
// array must keep the order of its enum.
template <typename E>
void AppendClass(IHardwareSource& source, const char* wmiClass, const QString& head, const std::set<E>& selection,
    const char* const* names, const std::set<E>& never)
{
    if (selection.empty()) return;
    HardwareId::TmpStr += head;
    for (const QVariantMap& object : source.Query(QString::fromLatin1(wmiClass))) {
        for (E member : selection) { // std::set keeps the declared order
            // The never set is tested before the lookup, so these properties stay blank even when
            // a source supplies them.
            const QString text = never.count(member) ? QString() : VarStrNull(object.value(QString::fromLatin1(names[member])));
            HardwareId::TmpStr += text + ' ';
        }
    }
}

} // namespace

std::unique_ptr<IHardwareSource> CreateLinuxHardwareSource(const QString& Root)
{
    return std::make_unique<SystemHardwareSource>(Root);
}

// A single value is bracketed like a list of one. Null elements keep their place: a, null, b gives
// [a||b].
QString VarArrayToStr(const QVariant& V)
{
    if (V.typeId() != QMetaType::QVariantList && V.typeId() != QMetaType::QStringList) return '[' + ElementText(V) + ']';
    QStringList parts;
    for (const QVariant& e : V.toList()) parts << ElementText(e);
    return '[' + parts.join('|') + ']';
}

QString VarStrNull(const QVariant& V)
{
    if (!V.isValid() || V.isNull()) return {};
    if (V.typeId() == QMetaType::QVariantList || V.typeId() == QMetaType::QStringList) return VarArrayToStr(V);
    return ElementText(V);
}

THardwareId::THardwareId(IHardwareSource* Source) : source_(Source)
{
    // A source passed in is borrowed and must outlive this object; own_ is filled only when none
    // was given.
    if (!source_) {
        own_ = CreateLinuxHardwareSource();
        source_ = own_.get();
    }
}

THardwareId::~THardwareId() = default;

std::unique_ptr<THardwareId> THardwareId::CreateDebug(bool Generate, IHardwareSource* Source)
{
    auto id = std::make_unique<THardwareId>(Source);
    // Cleared even when Generate is false, so the text of an earlier description is lost as soon
    // as a new debug object is created.
    HardwareId::TmpStr.clear();
    id->FMotherBoardInfo = {Mb_Manufacturer, Mb_Product, Mb_Model};
    id->FOSInfo = {Os_Version, Os_BuildType, Os_Name};
    id->FBIOSInfo = {Bs_BIOSVersion};
    id->FProcessorInfo = {Pr_Description, Pr_Name};
    if (Generate) id->GenerateHardwareId();
    return id;
}

void THardwareId::GenerateHardwareId()
{
    // Serial numbers are never printed, whatever the selection.
    AppendClass(*source_, "Win32_BaseBoard", QStringLiteral("MB:  "), FMotherBoardInfo, MotherBoardInfoArr,
        std::set<TMotherBoardInfo>{Mb_SerialNumber});
    // The version follows the heading directly: VERSION_ID 12 prints as "OS:   v12 ". The line
    // break belongs to the heading, so a class with an empty selection leaves no blank line.
    AppendClass(*source_, "Win32_OperatingSystem", kIdCrLf + QStringLiteral("OS:   v"), FOSInfo, OsInfoArr,
        std::set<TOSInfo>{Os_SerialNumber});
    AppendClass(*source_, "Win32_BIOS", kIdCrLf + QStringLiteral("BIOS:"), FBIOSInfo, BiosInfoArr,
        std::set<TBIOSInfo>{Bs_SerialNumber});
    AppendClass(*source_, "Win32_Processor", kIdCrLf + QStringLiteral("CPU: "), FProcessorInfo, ProcessorInfoArr,
        std::set<TProcessorInfo>{Pr_ProcessorId, Pr_UniqueId});
}

QString GetHardwareDebug(IHardwareSource* Source)
{
    try {
        auto id = THardwareId::CreateDebug(false, Source);
        id->GenerateHardwareId();
        return HardwareId::TmpStr;
    } catch (const std::exception& e) {
        // Faults derived from Exception report their own class name; other standard exceptions are
        // labelled "Exception". TmpStr may still hold the part built before the fault, although
        // the result is empty.
        const auto* ours = dynamic_cast<const Exception*>(&e);
        const QString report = ours ? ours->ClassName() + ':' + ours->Message() : QStringLiteral("Exception:") + QString::fromUtf8(e.what());
        qWarning("%s", qPrintable(report));
        return {};
    }
}
