/*
 * Reads, deletes and writes four numbered registry values that together act as one on/off switch.
 * The check adds the values up, while the two changing functions go through the same names and
 * collect lines about the outcome in Report. Deleting carries on after a failure, whereas writing
 * stops at the first one.
 */
#include "shared/TGX_HIDMode.h"

#include "platform/Exceptions.h"
#include "shared/TGX_Registry.h"

namespace {

QString ValueName(int n)
{
    return QStringLiteral("CodeSetNum") + QString::number(n);
}

} // namespace

bool CheckHIDStatus()
{
    // The written values give 1 + 2 + 3 + 4 = 10, which is below 20; one unreadable value adds 512
    // and makes the answer false.
    qint64 sum = 0;
    for (int n = 0; n < 4; ++n) {
        try {
            sum += GetRegEntry(HKEY_LOCAL_MACHINE, kHIDReceiverKey, ValueName(n));
        } catch (const std::exception&) {
            sum += 512;
        }
    }
    return sum < 20;
}

bool DeleteHIDModeValues(QStringList& Report)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kHIDReceiverKey, false)) {
        Report.append(QStringLiteral("The receiver's key does not exist: nothing to delete"));
        return true;
    }
    bool done = true;
    for (int n = 0; n < 4; ++n) {
        // An absent value is skipped without a line, so a repeated run still succeeds.
        if (!reg.ValueExists(ValueName(n)))
            continue;
        try {
            if (reg.DeleteValue(ValueName(n)))
                Report.append(QStringLiteral("Deleted ") + ValueName(n));
            else {
                Report.append(QStringLiteral("Cannot delete ") + ValueName(n));
                done = false;
            }
        } catch (const std::exception& e) {
            Report.append(QStringLiteral("Cannot delete ") + ValueName(n) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            done = false;
        }
    }
    return done;
}

bool WriteHIDModeValues(QStringList& Report)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kHIDReceiverKey, true)) {
        Report.append(QStringLiteral("Cannot open or create the receiver's key"));
        return false;
    }
    for (int n = 0; n < 4; ++n) {
        try {
            reg.WriteDWord(ValueName(n), quint32(n + 1));
            Report.append(QStringLiteral("Wrote ") + ValueName(n) + QStringLiteral(" = ") + QString::number(n + 1));
        } catch (const std::exception& e) {
            Report.append(QStringLiteral("Cannot write ") + ValueName(n) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            // Values written before the failure stay in the key.
            return false;
        }
    }
    return true;
}
