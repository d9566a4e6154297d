// Any bytes as what a peer sends to a window endpoint: read line by line as the endpoint
// reads its connection, each line run as a command. Every answer is one line; a key
// reaches the window's handler only as a key code 1..255.
#include "fuzz/targets/FuzzTargets.h"
#include "platform/WindowRegistry.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {
constexpr qint64 kMaxCommandBytes = 256; // the endpoint reads at most this much of a line
}

int Fuzz_window_endpoint(const uint8_t* data, size_t size)
{
    FuzzSupport::EnsureApplication();
    FuzzSupport::UsePrivateRuntimeDir();
    static TWindowEndpoint* endpoint = nullptr;
    if (!endpoint) {
        endpoint = new TWindowEndpoint(QStringLiteral("TFuzzWindow"), QStringLiteral("Fuzz Window"));
        endpoint->Listen(); // a registered endpoint, so that RAISE has a file to touch
        endpoint->OnRaise = [] {};
        endpoint->OnRestore = [] {};
        endpoint->OnMinimize = [] {};
        endpoint->OnClose = [] {};
        endpoint->OnKey = [](int vk, int modifiers) { FUZZ_CHECK(vk >= 1 && vk <= 255 && modifiers >= 0 && modifiers <= 15); };
        endpoint->OnQueryEndSession = [] { return 1; };
        qAddPostRoutine([] { delete endpoint; endpoint = nullptr; });
    }

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer peer(&bytes);
    peer.open(QIODevice::ReadOnly);
    int lines = 0;
    while (!peer.atEnd() && ++lines <= 64) {
        const QByteArray answer = endpoint->Handle(peer.readLine(kMaxCommandBytes + 1));
        FUZZ_CHECK(!answer.isEmpty());
        FUZZ_CHECK(!answer.contains('\n') && !answer.contains('\r'));
    }
    // Run the handlers the commands posted.
    QCoreApplication::sendPostedEvents(endpoint);
    return 0;
}
