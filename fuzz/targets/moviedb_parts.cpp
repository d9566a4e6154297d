// Any bytes as the library stream TGX_MovieDB.bin decoded in parts on several threads (parts of
// a few hundred bytes, so that small inputs make many) against the same bytes decoded in one
// piece: the same verdict, the same fault in the same words, or the same library.
#include "fuzz/targets/FuzzTargets.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QByteArray>

#include <typeinfo>

namespace FuzzMovieDBParts {

struct tOutcome
{
    bool read = false;
    QByteArray value; // the library encoded again
    QString fault;    // the fault's class and words
    bool operator==(const tOutcome&) const = default;
};

tOutcome Decode(const QByteArray& bytes, const QueltDynamicDetail::TReadInParts& limits)
{
    QueltDynamicDetail::SetReadInParts(limits);
    tOutcome out;
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    tMovieDB db;
    try {
        out.read = TQueltDynamic::ReadFrom(buf, db, TypeInfo<tMovieDB>(), cMovieDBVersion);
        if (out.read) {
            QBuffer again(&out.value);
            again.open(QIODevice::WriteOnly);
            TQueltDynamic::WriteTo(again, db, TypeInfo<tMovieDB>(), cMovieDBVersion);
        }
    } catch (const Exception& e) {
        out.fault = QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") + e.Message();
    }
    QueltDynamicDetail::SetReadInParts({});
    return out;
}

} // namespace FuzzMovieDBParts

int Fuzz_moviedb_parts(const uint8_t* data, size_t size)
{
    using namespace FuzzMovieDBParts;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tOutcome whole = Decode(bytes, {qint64(1) << 40, 1, qint64(256) << 10});
    for (const qint64 partBytes : {qint64(1), qint64(97), qint64(600)}) {
        const tOutcome inParts = Decode(bytes, {0, 3, partBytes});
        FUZZ_CHECK(inParts == whole);
    }
    return 0;
}
