#pragma once
// libcurl, opened on first use. The HTTP client's library and the many it needs in turn (TLS,
// Kerberos, LDAP, SSH, ...) are mapped by a process once it makes its first request, not at
// every program's start.
#include <QString>

#include <curl/curl.h>

// The functions of libcurl the HTTP client calls.
struct tCurlLibrary
{
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    void (*easy_reset)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
};

// The library, opened and initialised on the first call; nullptr with Error set (the file and
// why it could not be used) when it cannot be. A library that failed is tried again at the next
// call. Safe to call from any thread.
const tCurlLibrary* CurlLibrary(QString& Error);

// The file opened (tests; before the first call that opens it).
void SetCurlLibraryFile(const QString& File);
