/*
 * Opens the library at run time, looks up its functions by name and publishes them as one table.
 * Everything happens under a lock on the first successful call; later calls return the same table.
 * A failure publishes nothing, so the next call starts again from opening the file.
 */
#include "platform/CurlLibrary.h"

#include <QFile>

#include <dlfcn.h>
#include <mutex>

// Names of their own: the platform sources are compiled in unity batches.
namespace CurlLibraryDetail {

// Guards the three variables below.
std::mutex Lock;
QString LibraryFile = QStringLiteral("libcurl.so.4");
tCurlLibrary Library;
bool Loaded = false;

// Sets function to the library's name; the first name missing goes to missing.
template <class tFunction>
void Resolve(void* handle, const char* name, tFunction& function, QString& missing)
{
    function = reinterpret_cast<tFunction>(::dlsym(handle, name));
    // Only the first missing name is kept for the error text, while the remaining look-ups still
    // run.
    if (!function && missing.isEmpty())
        missing = QString::fromLatin1(name);
}

} // namespace CurlLibraryDetail

const tCurlLibrary* CurlLibrary(QString& Error)
{
    namespace d = CurlLibraryDetail;
    std::lock_guard guard(d::Lock);
    if (d::Loaded)
        return &d::Library;
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, rather than in the
    // middle of a request. RTLD_LOCAL keeps the library's symbols from serving libraries loaded
    // later.
    void* handle = ::dlopen(QFile::encodeName(d::LibraryFile).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        Error = QStringLiteral("The HTTP client library %1 cannot be opened: %2").arg(d::LibraryFile, QString::fromLocal8Bit(why ? why : "unknown error"));
        return nullptr;
    }
    // Filled locally, so a half-resolved table never reaches Library.
    tCurlLibrary f{};
    CURLcode (*globalInit)(long) = nullptr;
    QString missing;
    d::Resolve(handle, "curl_global_init", globalInit, missing);
    d::Resolve(handle, "curl_easy_init", f.easy_init, missing);
    d::Resolve(handle, "curl_easy_cleanup", f.easy_cleanup, missing);
    d::Resolve(handle, "curl_easy_reset", f.easy_reset, missing);
    d::Resolve(handle, "curl_easy_setopt", f.easy_setopt, missing);
    d::Resolve(handle, "curl_easy_getinfo", f.easy_getinfo, missing);
    d::Resolve(handle, "curl_easy_strerror", f.easy_strerror, missing);
    d::Resolve(handle, "curl_multi_init", f.multi_init, missing);
    d::Resolve(handle, "curl_multi_cleanup", f.multi_cleanup, missing);
    d::Resolve(handle, "curl_multi_setopt", f.multi_setopt, missing);
    d::Resolve(handle, "curl_multi_add_handle", f.multi_add_handle, missing);
    d::Resolve(handle, "curl_multi_remove_handle", f.multi_remove_handle, missing);
    d::Resolve(handle, "curl_multi_perform", f.multi_perform, missing);
    d::Resolve(handle, "curl_multi_info_read", f.multi_info_read, missing);
    d::Resolve(handle, "curl_multi_poll", f.multi_poll, missing);
    // Nothing of the library has been initialised yet, so it can be closed again.
    if (!missing.isEmpty()) {
        ::dlclose(handle);
        Error = QStringLiteral("The HTTP client library %1 lacks %2").arg(d::LibraryFile, missing);
        return nullptr;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // The library stays open: its initialisation may have started what it cannot undo.
        Error = QStringLiteral("The HTTP client library %1 could not be initialised").arg(d::LibraryFile);
        return nullptr;
    }
    // From here the table is not written again and the handle is not closed, so callers may use
    // the returned pointer without the lock for the rest of the process.
    d::Library = f;
    d::Loaded = true;
    return &d::Library;
}

void SetCurlLibraryFile(const QString& File)
{
    namespace d = CurlLibraryDetail;
    std::lock_guard guard(d::Lock);
    // Has no effect on a library already loaded, because CurlLibrary returns before it reads the
    // name.
    d::LibraryFile = File;
}
