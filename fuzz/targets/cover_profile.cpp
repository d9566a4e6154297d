// Any bytes as a cover-profile file: read into a profile (text that is no XML, a missing or
// non-numeric number and a frame without its pictures raise); every file name kept must be
// relative and free of "..".
#include "frontend/views/common/TGX_SkinArt.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/Exceptions.h"

int Fuzz_cover_profile(const uint8_t* data, size_t size)
{
    tCoverProfile p;
    try {
        ReadCoverProfileText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), p);
    } catch (const Exception&) {
    }
    auto check = [](const QString& name) {
        if (!name.isEmpty() && ProfileRelativeName(name) != name)
            FuzzFail("a refused file name was kept");
    };
    check(p.MissingImage);
    check(p.Boxset.Image);
    check(p.Boxset.MissingImage);
    for (const tCover& c : p.Covers) {
        check(c.Over);
        check(c.Under);
    }
    return 0;
}
