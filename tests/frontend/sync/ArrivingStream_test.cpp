// A stream decoded on a worker while its bytes still arrive: the bytes read back in order
// across the room's pieces, a read waits for bytes not yet come, a stream given up fails its
// reads at once, and a library decoded as it arrives equals the one sent, in its canonical order.
#include "frontend/sync/TGX_ArrivingStream.h"
#include "frontend/sync/TGX_QHBSyncReceived.h"
#include "library/TGX_SortMovieDB.h"
#include "tests/shared/RecordFixtures.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

QByteArray Pattern(qint64 Size)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    for (qint64 i = 0; i < Size; ++i)
        bytes[i] = char((i * 131 + i / 4099) & 0xFF);
    return bytes;
}

} // namespace

// Bytes put in by unequal parts, one of them across the boundary of two pieces, read back
// whole through the device by reads of another size.
TEST(ArrivingStream, BytesReadBackInOrderAcrossThePieces)
{
    const QByteArray sent = Pattern(tArrivingBytes::cPieceBytes + 300000);
    auto bytes = std::make_shared<tArrivingBytes>(sent.size());
    qint64 at = 0;
    for (const qint64 part : {qint64(7), qint64(1) << 20, tArrivingBytes::cPieceBytes - 5, qint64(0)}) {
        const qint64 n = part > 0 ? std::min(part, sent.size() - at) : sent.size() - at;
        bytes->Append(sent.constData() + at, n);
        at += n;
    }
    ASSERT_TRUE(bytes->Whole());
    tArrivingDevice device(bytes);
    QByteArray got;
    QByteArray chunk(777777, Qt::Uninitialized);
    for (qint64 n; (n = device.read(chunk.data(), chunk.size())) > 0;)
        got.append(chunk.constData(), n);
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
    // the device reads from anywhere, as a decode that tries an older version does
    ASSERT_TRUE(device.seek(tArrivingBytes::cPieceBytes - 2));
    EXPECT_EQ(device.read(4), sent.mid(tArrivingBytes::cPieceBytes - 2, 4));
}

// A read of bytes not yet come waits for them; a stream given up fails the waiting read and
// every later one, even of bytes that had come.
TEST(ArrivingStream, AReadWaitsForItsBytesAndAGivenUpStreamFailsItsReads)
{
    auto bytes = std::make_shared<tArrivingBytes>(100);
    bytes->Append("0123456789", 10);
    auto waiting = std::async(std::launch::async, [bytes] {
        char buffer[8];
        const qint64 n = bytes->Read(10, buffer, 8);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray::number(n);
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    bytes->Append("abc", 3);
    EXPECT_EQ(waiting.get(), QByteArray("abc"));

    auto stuck = std::async(std::launch::async, [bytes] {
        char buffer[8];
        return bytes->Read(13, buffer, 8);
    });
    EXPECT_EQ(stuck.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    bytes->GiveUp();
    EXPECT_EQ(stuck.get(), -1);
    char buffer[4];
    EXPECT_EQ(bytes->Read(0, buffer, 4), -1);
}

// A library decoded while its bytes come in small parts from another thread equals the one
// sent; the same stream given up halfway ends the decode with a fault, at once.
TEST(ArrivingStream, ALibraryDecodedAsItArrivesEqualsTheOneSent)
{
    tMovieDB library = SampleMovieDB();
    library.UserDB.Users.clear(); // received users are normalised: the titles are what is compared
    for (int i = 0; i < 300; ++i) {
        tTitle t = library.Title[i % library.Title.size()];
        t.ID = QStringLiteral("A%1").arg(i);
        t.Description = QString(100 + i, QChar(u'a' + i % 26));
        library.Title.append(t);
    }
    const QByteArray sent = EncodeValue(library, cMovieDBVersion);
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up halfway" : "whole");
        auto bytes = std::make_shared<tArrivingBytes>(sent.size());
        auto decode = std::async(std::launch::async, [bytes] {
            tArrivingDevice stream(bytes);
            return DecodeReceived(tQHBReceived::Full, stream);
        });
        const qint64 stop = givenUp ? sent.size() / 2 : sent.size();
        for (qint64 at = 0; at < stop; at += 4096) {
            bytes->Append(sent.constData() + at, std::min<qint64>(4096, stop - at));
            if (at % (64 << 10) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (givenUp) {
            EXPECT_EQ(decode.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "it waits for the rest";
            bytes->GiveUp();
            ASSERT_EQ(decode.wait_for(std::chrono::seconds(5)), std::future_status::ready);
            EXPECT_ANY_THROW(decode.get());
            continue;
        }
        const std::unique_ptr<tQHBReceived> got = decode.get();
        ASSERT_TRUE(got->Ok);
        EXPECT_EQ(got->Version, int(cMovieDBVersion));
        // A whole library is taken in its canonical order and shape.
        tMovieDB expected = library;
        SortMovieDB(expected);
        EXPECT_EQ(EncodeValue(got->Library, cMovieDBVersion), EncodeValue(expected, cMovieDBVersion));
    }
}
