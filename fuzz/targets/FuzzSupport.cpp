/*
 * Ties target names to their bodies, routes broken properties to one process-wide handler, and
 * prepares the application object, folders and files the bodies share. A failed check reaches
 * FuzzFail, which calls the installed handler or else prints and aborts. The set-up functions do
 * their work on first use, so a body can call them for every input. The private runtime folder and
 * the input files both lie below the one folder that ScratchDir creates.
 */
#include "fuzz/targets/FuzzTargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
FuzzFailHandler g_failHandler = nullptr;

constexpr FuzzTarget kTargets[] = {
    {"registry_ini", Fuzz_registry_ini},
    {"ipc_message", Fuzz_ipc_message},
    {"mmxml_title", Fuzz_mmxml_title},
    {"mmxml_series", Fuzz_mmxml_series},
    {"mmxml_episode", Fuzz_mmxml_episode},
    {"mmxml_movie", Fuzz_mmxml_movie},
    {"moviedb_readfrom", Fuzz_moviedb_readfrom},
    {"config", Fuzz_config},
    {"musicdb_stream", Fuzz_musicdb_stream},
    {"musicdb_xml", Fuzz_musicdb_xml},
    {"smartsync", Fuzz_smartsync},
    {"pathmap", Fuzz_pathmap},
    {"translations", Fuzz_translations},
    {"ratings", Fuzz_ratings},
    {"linkoptions", Fuzz_linkoptions},
    {"window_endpoint", Fuzz_window_endpoint},
    {"mpls", Fuzz_mpls},
    {"cover_profile", Fuzz_cover_profile},
    {"ipc_command", Fuzz_ipc_command},
    {"remote_config", Fuzz_remote_config},
    {"app_request", Fuzz_app_request},
    {"xml_tree", Fuzz_xml_tree},
    {"moviedb_parts", Fuzz_moviedb_parts},
};
} // namespace

std::span<const FuzzTarget> FuzzTargets() { return kTargets; }

void FuzzFail(const char* what)
{
    if (g_failHandler) {
        // A handler that returns lets the body run on past the failed check; only the default path
        // stops there.
        g_failHandler(what);
        return;
    }
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void SetFuzzFailHandler(FuzzFailHandler handler) { g_failHandler = handler; }

namespace FuzzSupport {
void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    // QCoreApplication keeps references to argc and argv, so they must outlive this call; locals
    // would dangle.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv); // lives as long as the process
}

QString ScratchDir()
{
    // Removal happens in the static destructor, which std::abort skips: a failed check under the
    // default handler leaves the folder behind.
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

void UsePrivateRuntimeDir()
{
    // The initialiser of a function static runs once, even when threads race here. Call this
    // before anything reads XDG_RUNTIME_DIR, as Fuzz_ipc_message does before it creates its
    // server.
    static const bool done = [] {
        const QString dir = ScratchDir() + QStringLiteral("runtime");
        if (!QDir().mkpath(dir) ||
            !QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            std::fprintf(stderr, "cannot prepare the runtime folder %s\n", qPrintable(dir));
            std::abort();
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
        return true;
    }();
    (void)done;
}

QString WriteScratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = ScratchDir() + name;
    QFile f(path);
    // Each input replaces the previous file of that name. A short write counts as a failure, since
    // the body would otherwise test a cut input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}
} // namespace FuzzSupport
