// Any bytes as Links/LinkOptions.json: parsed or refused with EJSONException; a link slot
// built from an identifier of the catalogue copies the catalogue's (last) entry of it.
#include "fuzz/targets/FuzzTargets.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Links.h"

int Fuzz_linkoptions(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        LinkOptions = ParseLinkOptions(bytes);
    } catch (const EJSONException&) {
        LinkOptions = tLinkOptions();
        return 0;
    }
    int looked = 0;
    for (const tLink& entry : LinkOptions.fLinks) {
        if (++looked > 64) break;
        (void)LinkTypeName(entry.fType);
        if (entry.fId.isEmpty()) continue;
        tLink slot;
        AddLink(slot, entry.fId, tLinkTypes::ltNone, QString(), QString(), QString(), QString());
        tLink last;
        for (const tLink& e : LinkOptions.fLinks)
            if (e.fId == entry.fId) last = e;
        FUZZ_CHECK(slot == last);
    }
    LinkOptions = tLinkOptions();
    return 0;
}
