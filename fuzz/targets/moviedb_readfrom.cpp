// Feeds arbitrary bytes to the movie-database reader: every input must either decode, be
// refused (another version or format), or raise a stream fault; never crash, read outside
// the input, or allocate for elements the input cannot hold.
#include "fuzz/targets/FuzzTargets.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_TypeDescriptors.h"

#include <QBuffer>
#include <QByteArray>

int Fuzz_moviedb_readfrom(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    tMovieDB db;
    try {
        if (TQueltDynamic::ReadFrom(buf, db, TypeInfo<tMovieDB>(), cMovieDBVersion)) {
            // Whatever decoded writes again, and that image reads back equal.
            QByteArray again;
            QBuffer out(&again);
            out.open(QIODevice::ReadWrite);
            TQueltDynamic::WriteTo(out, db, TypeInfo<tMovieDB>(), cMovieDBVersion);
            out.seek(0);
            tMovieDB back;
            FUZZ_CHECK(TQueltDynamic::ReadFrom(out, back, TypeInfo<tMovieDB>(), cMovieDBVersion) &&
                TQueltDynamic::Compare(db, back, TypeInfo<tMovieDB>()));
        } else
            FUZZ_CHECK(buf.pos() == 0); // a refused header leaves the position where it began
    } catch (const EQueltDynamic&) {
    } catch (const EStreamError&) {
    }
    return 0;
}
