// The reader of the registry hive files: any bytes must parse without a fault, and what the
// writer makes of the result must read back to the same text.
#include "fuzz/targets/FuzzTargets.h"
#include "platform/RegistryStore.h"

int Fuzz_registry_ini(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const RegistryHive first = ParseRegistryIni(input);
    const QByteArray text = FormatRegistryIni(first);
    const RegistryHive second = ParseRegistryIni(text);
    FUZZ_CHECK(FormatRegistryIni(second) == text);
    // Walk the parsed tree through the look-up routines as a reader would.
    for (const auto& [key, child] : first.Root().children) {
        FUZZ_CHECK(first.Find(child->name) == child.get());
        for (const auto& [name, value] : child->values) {
            const RegValue* v = child->FindValue(name);
            FUZZ_CHECK(v);
            if (v) (void)v->RawBytes();
        }
    }
    return 0;
}
