// Any bytes as TGX.cfg: decoded and read the way the start-up load reads the file. What the
// save writes of the result must read back to the same file.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/data/TGX_Config.h"

int Fuzz_config(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tSettings read;
    ResetSettingsToDefaults(read);
    QStringList faults;
    ReadConfigText(DecodeConfigBytes(bytes), read, &faults);

    const QByteArray saved = ConfigFileBytes(read, read.LastUserID);
    tSettings again;
    ResetSettingsToDefaults(again);
    ReadConfigText(DecodeConfigBytes(saved), again, nullptr);
    FUZZ_CHECK(ConfigFileBytes(again, again.LastUserID) == saved);
    return 0;
}
