#include "platform/CurlLibrary.h"

#include <QFile>

#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex Lock;
QString LibraryFile = QStringLiteral("libcurl.so.4");
tCurlLibrary Library;
bool Loaded = false;

template <class tFunction>
bool Resolve(void* handle, const char* name, tFunction& function, QString& missing)
{
    function = reinterpret_cast<tFunction>(::dlsym(handle, name));
    if (!function && missing.isEmpty())
        missing = QString::fromLatin1(name);
    return function != nullptr;
}

} // namespace

const tCurlLibrary* CurlLibrary(QString& Error)
{
    std::lock_guard guard(Lock);
    if (Loaded)
        return &Library;
    void* handle = ::dlopen(QFile::encodeName(LibraryFile).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        Error = QStringLiteral("The HTTP client library %1 cannot be opened: %2").arg(LibraryFile, QString::fromLocal8Bit(why ? why : "unknown error"));
        return nullptr;
    }
    tCurlLibrary f{};
    CURLcode (*globalInit)(long) = nullptr;
    QString missing;
    Resolve(handle, "curl_global_init", globalInit, missing);
    Resolve(handle, "curl_easy_init", f.easy_init, missing);
    Resolve(handle, "curl_easy_cleanup", f.easy_cleanup, missing);
    Resolve(handle, "curl_easy_reset", f.easy_reset, missing);
    Resolve(handle, "curl_easy_setopt", f.easy_setopt, missing);
    Resolve(handle, "curl_easy_getinfo", f.easy_getinfo, missing);
    Resolve(handle, "curl_easy_strerror", f.easy_strerror, missing);
    Resolve(handle, "curl_multi_init", f.multi_init, missing);
    Resolve(handle, "curl_multi_cleanup", f.multi_cleanup, missing);
    Resolve(handle, "curl_multi_setopt", f.multi_setopt, missing);
    Resolve(handle, "curl_multi_add_handle", f.multi_add_handle, missing);
    Resolve(handle, "curl_multi_remove_handle", f.multi_remove_handle, missing);
    Resolve(handle, "curl_multi_perform", f.multi_perform, missing);
    Resolve(handle, "curl_multi_info_read", f.multi_info_read, missing);
    Resolve(handle, "curl_multi_poll", f.multi_poll, missing);
    if (!missing.isEmpty()) {
        ::dlclose(handle);
        Error = QStringLiteral("The HTTP client library %1 lacks %2").arg(LibraryFile, missing);
        return nullptr;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // The library stays open: its initialisation may have started what it cannot undo.
        Error = QStringLiteral("The HTTP client library %1 could not be initialised").arg(LibraryFile);
        return nullptr;
    }
    Library = f;
    Loaded = true;
    return &Library;
}

void SetCurlLibraryFile(const QString& File)
{
    std::lock_guard guard(Lock);
    LibraryFile = File;
}
