// The libFuzzer wrapper of one target body (TGX_FUZZ_BODY names it).
#include "fuzz/targets/FuzzTargets.h"

#include <QDir>
#include <QtGlobal>
#include <cstdio>

namespace {
// Warnings of the parsers about bad input are expected by the thousand; only worse
// messages are shown.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(QuietMessages);
    // Whatever a body writes below the program folder stays in the scratch folder.
    qputenv("TGX_PROGRAM_DIR", FuzzSupport::ScratchDir().toUtf8());
    const QString registry = FuzzSupport::ScratchDir() + QStringLiteral("registry");
    QDir().mkpath(registry);
    qputenv("TGX_REGISTRY_ROOT", registry.toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return TGX_FUZZ_BODY(data, size);
}
