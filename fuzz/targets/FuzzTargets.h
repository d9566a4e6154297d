#pragma once
// Bodies of the fuzz targets: each takes any bytes as one input of a parser of outside data.
// The libFuzzer wrappers (fuzz/FuzzDriver.cpp) and the regression test (tests/fuzz) call the
// same functions. A body returns 0; a broken property is reported through FuzzFail.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

using FuzzBody = int (*)(const uint8_t* data, size_t size);

int Fuzz_registry_ini(const uint8_t* data, size_t size);
int Fuzz_ipc_message(const uint8_t* data, size_t size);
int Fuzz_mmxml_title(const uint8_t* data, size_t size);
int Fuzz_mmxml_series(const uint8_t* data, size_t size);
int Fuzz_mmxml_episode(const uint8_t* data, size_t size);
int Fuzz_mmxml_movie(const uint8_t* data, size_t size);
int Fuzz_moviedb_readfrom(const uint8_t* data, size_t size);
int Fuzz_config(const uint8_t* data, size_t size);
int Fuzz_musicdb_stream(const uint8_t* data, size_t size);
int Fuzz_musicdb_xml(const uint8_t* data, size_t size);
int Fuzz_smartsync(const uint8_t* data, size_t size);
int Fuzz_pathmap(const uint8_t* data, size_t size);
int Fuzz_translations(const uint8_t* data, size_t size);
int Fuzz_ratings(const uint8_t* data, size_t size);
int Fuzz_linkoptions(const uint8_t* data, size_t size);
int Fuzz_window_endpoint(const uint8_t* data, size_t size);
int Fuzz_mpls(const uint8_t* data, size_t size);
int Fuzz_cover_profile(const uint8_t* data, size_t size);
int Fuzz_ipc_command(const uint8_t* data, size_t size);
int Fuzz_remote_config(const uint8_t* data, size_t size);
int Fuzz_app_request(const uint8_t* data, size_t size);
int Fuzz_xml_tree(const uint8_t* data, size_t size);
int Fuzz_moviedb_parts(const uint8_t* data, size_t size);

struct FuzzTarget
{
    const char* Name; // also the folder of its corpus and regression inputs
    FuzzBody Body;
};
// Every target, in the order above.
std::span<const FuzzTarget> FuzzTargets();

// A broken property. By default the text goes to stderr and the process aborts (what
// libFuzzer records as a crash); the regression test installs a handler that records it.
using FuzzFailHandler = void (*)(const char* what);
void FuzzFail(const char* what);
void SetFuzzFailHandler(FuzzFailHandler handler); // nullptr restores the default

#define FUZZ_STR2(x) #x
#define FUZZ_STR(x) FUZZ_STR2(x)
#define FUZZ_CHECK(cond)                                                       \
    do {                                                                       \
        if (!(cond)) FuzzFail(#cond " (" __FILE__ ":" FUZZ_STR(__LINE__) ")"); \
    } while (0)

// Shared set-up of the bodies.
namespace FuzzSupport {
// A Qt application object for bodies that post events (created once when none exists).
void EnsureApplication();
// A process-wide scratch folder (removed at exit), with a trailing '/'.
QString ScratchDir();
// Points XDG_RUNTIME_DIR at a private folder below ScratchDir() (once per process), so
// that mailslots and window endpoints of the bodies meet no other program's.
void UsePrivateRuntimeDir();
// Writes the input to ScratchDir()/name and returns the path.
QString WriteScratchFile(const QString& name, const uint8_t* data, size_t size);
} // namespace FuzzSupport
