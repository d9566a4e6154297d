// Any bytes as the smart-sync snapshot TGX_SmartSync.bin: decoded, refused (folders
// emptied) or raised (folders emptied); what decodes encodes again and decodes equal.
#include "fuzz/targets/FuzzTargets.h"
#include "library/TGX_SmartSyncFile.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

int Fuzz_smartsync(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tDirectories dirs(1); // a stale entry the decoder must drop
    try {
        if (!DecodeSmartSync(bytes, dirs)) {
            FUZZ_CHECK(dirs.isEmpty());
            return 0;
        }
    } catch (const EQueltDynamic&) {
        FUZZ_CHECK(dirs.isEmpty());
        return 0;
    } catch (const EStreamError&) {
        FUZZ_CHECK(dirs.isEmpty());
        return 0;
    }
    tDirectories back;
    FUZZ_CHECK(DecodeSmartSync(EncodeSmartSync(dirs), back));
    FUZZ_CHECK(TQueltDynamic::Compare(dirs, back, TypeInfo<tDirectories>()));
    return 0;
}
