// Any bytes as a Blu-ray movie playlist: the clip files read from it are plain file names
// ("00023.m2ts"), never more than the bytes can hold; a fault is a read error.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/media/TGX_BlurayPlaylist.h"
#include "platform/Exceptions.h"

int Fuzz_mpls(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QStringList clips = ReadMplsClipFiles(bytes);
        FUZZ_CHECK(qsizetype(clips.size()) * 11 <= bytes.size());
        for (const QString& c : clips) {
            FUZZ_CHECK(c.size() == 10 && c[5] == QLatin1Char('.'));
            FUZZ_CHECK(!c.contains(QLatin1Char('/')) && !c.contains(QLatin1Char('\\')) && !c.contains(QLatin1String("..")));
        }
    } catch (const EReadError&) {
    }
    return 0;
}
