#pragma once
// A test fixture over Base with one fake photo server for the whole suite (making its
// certificate authority takes a moment), trusted by the program's HTTPS requests.
#include "platform/HttpsDownload.h"
#include "tests/support/FakePhotoService.h"

#include <gtest/gtest.h>

template <class Base>
class PhotoServerTest : public Base
{
protected:
    static void SetUpTestSuite()
    {
        server = new FakePhotoService;
        started = server->Start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // The server's authority trusted; a fatal failure when the server could not start.
    void TrustServer()
    {
        ASSERT_TRUE(started) << "the fake photo server needs the openssl tool";
        SetExtraTrustedCertificates({server->CA()});
    }
    static inline FakePhotoService* server = nullptr;
    static inline bool started = false;
};
