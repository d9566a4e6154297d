// Fuzzes the reader of the registry hive files: any bytes must parse without a fault, and
// what the writer makes of the result must read back to the same text.
#include "platform/RegistryStore.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const RegistryHive first = ParseRegistryIni(input);
    const QByteArray text = FormatRegistryIni(first);
    const RegistryHive second = ParseRegistryIni(text);
    if (FormatRegistryIni(second) != text) std::abort();
    // Walk the parsed tree through the look-up routines as a reader would.
    for (const auto& [key, child] : first.Root().children) {
        if (first.Find(child->name) != child.get()) std::abort();
        for (const auto& [name, value] : child->values) {
            const RegValue* v = child->FindValue(name);
            if (!v) std::abort();
            (void)v->RawBytes();
        }
    }
    return 0;
}
