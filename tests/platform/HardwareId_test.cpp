/*
 * Checks the text that describes a machine's main board, system, BIOS and processor, and the
 * conversion of single values into that text. A hardware source supplies the values: one reads
 * Linux system files below a temporary root, the other is a fake holding objects in memory.
 * GetHardwareDebug returns the finished text, while a THardwareId with its own choice of fields
 * leaves it in the shared HardwareId::TmpStr. Spaces and CR LF pairs are compared exactly, so
 * changing a separator breaks these tests.
 */
#include <gtest/gtest.h>
#include "platform/Exceptions.h"
#include "platform/HardwareId.h"
#include "tests/support/TempDir.h"
#include "tests/support/FakeHardwareSource.h"
#include <QDateTime>

TEST(HardwareId, DebugTextFromSystemFiles)
{
    TestProgramDir root;
    root.write("sys/class/dmi/id/board_vendor", "ASUSTeK COMPUTER INC.\n");
    root.write("sys/class/dmi/id/board_name", "PRIME B450M-A\n");
    root.write("sys/class/dmi/id/board_serial", "SERIAL-SECRET-123\n");
    root.write("sys/class/dmi/id/product_serial", "SERIAL-SECRET-456\n");
    root.write("sys/class/dmi/id/bios_version", "3211\n");
    root.write("sys/class/dmi/id/bios_date", "08/10/2021\n");
    root.write("sys/class/dmi/id/bios_vendor", "American Megatrends Inc.\n");
    root.write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    root.write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    root.write("proc/sys/kernel/arch", "x86_64\n");
    QByteArray cpu;
    // Both cores carry physical id 0, so they are one processor and the CPU section below names it
    // once.
    for (int core = 0; core < 2; ++core)
        cpu += "processor\t: " + QByteArray::number(core) + "\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 113\n"
                                                            "model name\t: AMD Ryzen 5 3600 6-Core Processor\nstepping\t: 0\nphysical id\t: 0\nserial\t: CPU-SECRET\n\n";
    root.write("proc/cpuinfo", cpu);
    auto source = CreateLinuxHardwareSource(root.path());
    const QString text = GetHardwareDebug(source.get());
    // The processor description is put together from cpuinfo: family 23, model 113 and stepping 0.
    // The system line takes VERSION_ID, the kernel release and PRETTY_NAME, in that order.
    EXPECT_EQ(text, "MB:  ASUSTeK COMPUTER INC. PRIME B450M-A  \r\n"
                    "OS:   v12 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm) \r\n"
                    "BIOS:[3211|08/10/2021] \r\n"
                    "CPU: AMD64 Family 23 Model 113 Stepping 0 AMD Ryzen 5 3600 6-Core Processor ");
    EXPECT_FALSE(text.contains("SECRET"));
}

TEST(HardwareId, NoDmiGivesEmptySections)
{
    TestProgramDir root;
    auto source = CreateLinuxHardwareSource(root.path());
    // Missing files count as empty values, not as an error: labels and separators stay, which is
    // why "v" stands there without a number.
    EXPECT_EQ(GetHardwareDebug(source.get()), "MB:  \r\nOS:   v   \r\nBIOS:\r\nCPU: ");
}

TEST(HardwareId, ObjectsNullsArraysAndSerials)
{
    FakeHardwareSource fake;
    QVariantMap cpu1{{"Description", "Intel64 Family 6"}, {"Name", "CPU A"}, {"ProcessorId", "BFEBFBFF000906EA"}};
    QVariantMap cpu2{{"Description", "Intel64 Family 6"}, {"Name", QVariant()}};
    fake.objects["Win32_Processor"] = {cpu1, cpu2};
    fake.objects["Win32_BIOS"] = {QVariantMap{{"BIOSVersion", QVariantList{1, 2, 3}}, {"SerialNumber", "S123"}}};
    fake.objects["Win32_BaseBoard"] = {QVariantMap{{"Manufacturer", QVariant()}, {"SerialNumber", "MB-SERIAL"}}};
    THardwareId id(&fake);
    // The text is read from this shared variable, so anything left by an earlier run must go
    // first.
    HardwareId::TmpStr.clear();
    id.FMotherBoardInfo = {Mb_SerialNumber, Mb_Manufacturer};
    id.FBIOSInfo = {Bs_SerialNumber, Bs_BIOSVersion};
    id.FProcessorInfo = {Pr_Name, Pr_Description, Pr_ProcessorId};
    id.GenerateHardwareId();
    // Serial numbers and the ProcessorId are chosen above, yet none of their values appears.
    // Fields follow a fixed order, not the order of choice: Description comes before Name. Two
    // processor objects give two entries, and a null adds no text but keeps its space.
    EXPECT_EQ(HardwareId::TmpStr, "MB:    \r\nBIOS:[1|2|3]  \r\nCPU: Intel64 Family 6 CPU A  Intel64 Family 6   ");

    fake.fail = true;
    // A failing source gives an empty text, with no labels and no exception for the caller.
    EXPECT_EQ(GetHardwareDebug(&fake), "");
}

TEST(HardwareId, VariantTexts)
{
    EXPECT_EQ(VarStrNull(QVariant()), "");
    EXPECT_EQ(VarStrNull(QVariantList{1, 2, 3}), "[1|2|3]");
    // VarArrayToStr puts brackets even around a single value, while VarStrNull uses them just for
    // lists, as 42 below shows.
    EXPECT_EQ(VarArrayToStr(QVariant(7)), "[7]");
    // Inside a list a null leaves an empty place between the bars, so positions are kept, and the
    // byte 65 is written as the character A.
    EXPECT_EQ(VarStrNull(QVariantList{QVariant(true), QVariant(), QVariant::fromValue<uchar>(65), "x"}), "[True||A|x]");
    EXPECT_EQ(VarStrNull(QVariant(42)), "42");
    // Floating values with up to 15 significant digits, no group separators.
    EXPECT_EQ(VarArrayToStr(QVariantList{1.5, 3.14159265358979, 1234567.25, 1e20, 0.00001}),
        "[1.5|3.14159265358979|1234567.25|1E20|1E-5]");
}
