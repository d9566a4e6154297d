#pragma once
// A short description of the PC (baseboard, operating system, BIOS, processor) for the
// start-up debug log, read from /sys/class/dmi/id, /etc/os-release and /proc/cpuinfo.
// Serial numbers and processor identifiers are never read or printed.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <set>

enum TMotherBoardInfo {
    Mb_SerialNumber,
    Mb_Manufacturer,
    Mb_Product,
    Mb_Model
};
enum TOSInfo {
    Os_Version,
    Os_BuildNumber,
    Os_BuildType,
    Os_Manufacturer,
    Os_Name,
    Os_SerialNumber
};
enum TBIOSInfo {
    Bs_BIOSVersion,
    Bs_BuildNumber,
    Bs_Description,
    Bs_Manufacturer,
    Bs_Name,
    Bs_SerialNumber,
    Bs_Version
};
enum TProcessorInfo {
    Pr_Description,
    Pr_Manufacturer,
    Pr_Name,
    Pr_ProcessorId,
    Pr_UniqueId
};

inline const char* const MotherBoardInfoArr[] = {"SerialNumber", "Manufacturer", "Product", "Model"};
inline const char* const OsInfoArr[] = {"Version", "BuildNumber", "BuildType", "Manufacturer", "Name", "SerialNumber"};
inline const char* const BiosInfoArr[] = {"BIOSVersion", "BuildNumber", "Description", "Manufacturer", "Name", "SerialNumber", "Version"};
inline const char* const ProcessorInfoArr[] = {"Description", "Manufacturer", "Name", "ProcessorId", "UniqueId"};

// Where the hardware objects come from: per class ("Win32_BaseBoard",
// "Win32_OperatingSystem", "Win32_BIOS", "Win32_Processor") a list of objects, each a map
// of property name to value (a null QVariant for a null value, a QVariantList for arrays).
class IHardwareSource
{
public:
    virtual ~IHardwareSource() = default;
    virtual QList<QVariantMap> Query(const QString& ClassName) = 0;
};

// The source of this PC; Root "/" reads the live system, another folder a copy of its
// files (sys/class/dmi/id/*, etc/os-release, proc/cpuinfo, proc/sys/kernel/osrelease).
std::unique_ptr<IHardwareSource> CreateLinuxHardwareSource(const QString& Root = QStringLiteral("/"));

namespace HardwareId {
// Reset by ResetHardwareIdGlobals.
// The text being built (cleared when a debug object is created).
inline QString TmpStr;
} // namespace HardwareId

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetHardwareIdGlobals()
{
    HardwareId::TmpStr = QString();
}
inline const tGlobalsResetRegistrar HardwareIdGlobalsRegistrar{ResetHardwareIdGlobals};

class THardwareId
{
public:
    explicit THardwareId(IHardwareSource* Source = nullptr); // nullptr: this PC
    ~THardwareId();

    // The debug selection; generates at once when Generate is set.
    static std::unique_ptr<THardwareId> CreateDebug(bool Generate, IHardwareSource* Source = nullptr);
    // Runs the four queries and appends to HardwareId::TmpStr.
    void GenerateHardwareId();

    std::set<TMotherBoardInfo> FMotherBoardInfo;
    std::set<TOSInfo> FOSInfo;
    std::set<TBIOSInfo> FBIOSInfo;
    std::set<TProcessorInfo> FProcessorInfo;

private:
    IHardwareSource* source_;
    std::unique_ptr<IHardwareSource> own_;
};

// "MB:  ...\r\nOS:   v...\r\nBIOS:...\r\nCPU: ..." for this PC (or Source); on a fault the
// report "<class>:<message>" goes to the program's warning output and the result is empty.
QString GetHardwareDebug(IHardwareSource* Source = nullptr);

QString VarStrNull(const QVariant& V);
QString VarArrayToStr(const QVariant& V);
