#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Encode(const tMovieDB& db, quint16 version = 8)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    TQueltDynamic::WriteTo(buf, db, TypeInfo<tMovieDB>(), version, {}, true);
    return bytes;
}

} // namespace

TEST(QueltDynamic, EmptyMovieDatabaseIsSixtyBytes)
{
    tMovieDB db;
    const QByteArray bytes = Encode(db);
    const QByteArray expected = QByteArray::fromHex("01010800"      // header
                                                    "00000000"      // reserved byte + gap
                                                    "00000000" "00000000" "00000000"  // genres, cats, titles
                                                    "00000000" "00000000" "00000000"  // users, events, lists
                                                    "000000000000000000000000"        // integrity
                                                    "0000000000000000"                // last refresh
                                                    "00000000" "00000000");           // share strings
    EXPECT_EQ(bytes.size(), 60);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    EXPECT_EQ(TQueltDynamic::GetSize(db, TypeInfo<tMovieDB>()), 60);
}
