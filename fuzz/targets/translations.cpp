// Any bytes as a language file (Languages/<language>.json): parsed or refused with
// EJSONException, and every text of the result looked up by its field name.
#include "fuzz/targets/FuzzTargets.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Translations.h"

int Fuzz_translations(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tTranslations t;
    try {
        t = ParseTranslations(bytes);
    } catch (const EJSONException&) {
        return 0;
    }
    qsizetype total = 0;
    for (const tTranslations::Field& f : tTranslations::Fields()) total += t.Text(f.FieldName).size();
    volatile qsizetype sink = total;
    (void)sink;
    return 0;
}
