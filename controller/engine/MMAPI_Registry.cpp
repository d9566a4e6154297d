/*
 * Saves single values under the program's registry key and reads back the time of the last run.
 * Both writers hand a lambda to one helper that opens the key and reports failure; the reader
 * shows no message and falls back to a 1753 date.
 */
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/RegistryStore.h"

#include <functional>

namespace {

bool writeValue(const QString& SubKey, const QString& Name, const std::function<void(TRegistry&)>& write)
{
    TRegistry reg(HKEY_CURRENT_USER);
    bool ok = false;
    if (reg.OpenKey(TGXME.BaseRegPath + SubKey, true)) {
        try {
            write(reg);
            // Reached only if write did not throw, so a registry exception ends in the same
            // message as a key that would not open.
            ok = true;
        } catch (const ERegistryException&) {
        }
        reg.CloseKey();
    }
    if (!ok) ShowMessage(QStringLiteral("[ERROR] Could not save ") + Name + QStringLiteral(" to Registry"));
    return ok;
}

} // namespace

TDateTime NoLastRun() { return EncodeDelphiDate(1753, 1, 1); }

// The upper bound is exclusive: 1753-12-31 23:59 matches, 1754-01-01 00:00 does not.
bool IsNoLastRun(TDateTime LastRun) { return LastRun >= EncodeDelphiDate(1753, 1, 1) && LastRun < EncodeDelphiDate(1754, 1, 1); }

QString NoLastRunText() { return QStringLiteral(" (none yet: the first run exports every title)"); }

TDateTime ReadLastRun()
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(TGXME.BaseRegPath)) return NoLastRun();
    RegValue value;
    // Checked before ReadDateTime, which therefore only meets 8-byte binaries; a DWORD gives
    // NoLastRun().
    if (!reg.ReadValue(QStringLiteral("LastRun"), value) || value.type != REG_BINARY || value.bytes.size() != 8)
        return NoLastRun();
    return reg.ReadDateTime(QStringLiteral("LastRun"));
}

bool WriteRegDateTime(const QString& SubKey, const QString& Name, TDateTime Value)
{
    return writeValue(SubKey, Name, [&](TRegistry& reg) { reg.WriteDateTime(Name, Value); });
}

bool WriteRegBool(const QString& SubKey, const QString& Name, bool Value)
{
    return writeValue(SubKey, Name, [&](TRegistry& reg) { reg.WriteBool(Name, Value); });
}
