// Decoding, encoding and writing of the movie database file.
#include "library/TGX_MovieDBFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "shared/QueltDynamic.h"
#include "shared/QueltStringPool.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_UserDB.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

const QString& cRestricting = cNoCatRestrictingLoader;
const QString& cBlocking = cNoCatBlockingLoader;
const QString& cUnblocking = cNoCatUnblockingLoader;

// The time in the system's long time format (without a time-zone marker).
QString LongTimeText()
{
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(QTime::currentTime(), format.trimmed());
}

// "[" + time + text, where text starts with the closing bracket.
QString Stamped(const QString& text)
{
    return QLatin1Char('[') + LongTimeText() + text;
}

void DebugLine(const QString& debugFile, const QString& text)
{
    DebugLogWrite(Stamped(text), debugFile, false);
}

// A worker thread's heap grows a page at a time, with a system call each, where the main
// thread's grows in large steps. Before a large decode on such a thread its heap is grown
// once to about the size the decoded library takes, and marked for large pages, so that
// filling it costs a few system calls and page faults instead of tens of thousands.
void ReserveDecodeHeap(qint64 bytes)
{
#if defined(__linux__) && defined(__GLIBC__)
    // The allocator serves blocks below its mapping threshold from the thread's heap; a
    // freed mapped block raises that threshold to its size (at most 32 MiB).
    constexpr size_t cBlock = size_t(30) << 20;
    constexpr size_t cMost = size_t(60) << 20; // one heap of the thread holds 64 MiB
    if (bytes <= 0) return;
    const size_t want = std::min(cMost, size_t(bytes));
    if (void* probe = std::malloc(cBlock + (size_t(1) << 20))) {
        static_cast<volatile char*>(probe)[0] = 0; // kept: the compiler may drop an unused pair
        std::free(probe);
    }
    std::vector<void*> blocks;
    for (size_t have = 0; have < want; have += cBlock) {
        void* p = std::malloc(std::min(cBlock, want - have));
        if (!p) break;
        blocks.push_back(p);
    }
    constexpr quintptr cHuge = quintptr(2) << 20;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const quintptr begin = (quintptr(blocks[k]) + cHuge - 1) & ~(cHuge - 1);
        const quintptr end = (quintptr(blocks[k]) + std::min(cBlock, want - cBlock * k)) & ~(cHuge - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), std::size_t(end - begin), MADV_HUGEPAGE);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
#else
    Q_UNUSED(bytes);
#endif
}

void NormaliseNoCategory(QString& value, const QString& none)
{
    if (value.isEmpty() || value.startsWith(QLatin1String("<No Cat"), Qt::CaseSensitive)) value = none;
}

} // namespace

bool LoadMovieDBFile(const QString& FileName, quint16 Version, tMovieDB& db, const QString& ErrorFile,
    const QString& DebugFile)
{
    try {
        const QByteArray bytes = ReadFileForDecoding(FileName);
        // The decoded library takes about four times the bytes of its file.
        ReserveDecodeHeap(qint64(bytes.size()) * 4);
        // Short texts that repeat (names, genres, countries) share one copy.
        const TQueltStringPool pool;
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        DebugLine(DebugFile, QStringLiteral("]    * Attempting Load of MovieDB TQLDv%1").arg(Version));

        // Decoded on the side: a stream that breaks off part-way leaves db untouched.
        tMovieDB decoded;
        bool loaded = TQueltDynamic::ReadFrom(stream, decoded, TypeInfo<tMovieDB>(), Version);
        if (!loaded) {
            DebugLogWrite(QStringLiteral("Failed to load MovieDB v8\r\n\r\nAttempting to load previous version"), QString(), false);
            tMovieDBv7 v7;
            if (QueltDynBinLoad(FileName, v7, TypeInfo<tMovieDBv7>(), cMovieDBVersionV7)) {
                DebugLogWrite(QStringLiteral("Successfully loaded MovieDB v7\r\n\r\nUpgrading to v8"), QString(), false);
                decoded = tMovieDB();
                ConvertMovieDB(v7, decoded, cRestricting, cBlocking, cUnblocking);
                DebugLogWrite(QStringLiteral("MovieDB v7 to v8 Upgrade Complete!"), QString(), false);
                loaded = true;
            } else {
                DebugLogWrite(QStringLiteral("Failed to load MovieDB v7\r\n\r\nAttempting to load previous version"), QString(), false);
                tMovieDBv6 v6;
                if (QueltDynBinLoad(FileName, v6, TypeInfo<tMovieDBv6>(), cMovieDBVersionV6)) {
                    DebugLogWrite(QStringLiteral("Successfully loaded MovieDB v6\r\n\r\nUpgrading to v8"), QString(), false);
                    decoded = tMovieDB();
                    ConvertMovieDB(v6, decoded, cRestricting, cBlocking, cUnblocking);
                    DebugLogWrite(QStringLiteral("MovieDB v6 to v8 Upgrade Complete!"), QString(), false);
                    loaded = true;
                }
            }
        }
        if (!loaded) {
            DebugLine(DebugFile, QStringLiteral("]    * TQLD Load Failed"));
            return false;
        }

        db = std::move(decoded);
        for (auto& u : db.UserDB.Users) {
            NormaliseNoCategory(u.BlockOutside, cRestricting);
            NormaliseNoCategory(u.BlockInside, cBlocking);
            NormaliseNoCategory(u.UnblockInside, cUnblocking);
        }
        const auto& in = db.Integrity;
        const qsizetype genres = db.MyGenres.size(), cats = db.MyCats.size(), titles = db.Title.size();
        DebugLine(DebugFile, QStringLiteral("]    * TQLD Load Complete, validating..."));
        DebugLine(DebugFile, QStringLiteral("]      * Genres: Loaded %1 of %2").arg(genres).arg(in.NumGenres));
        DebugLine(DebugFile, QStringLiteral("]      * Categs: Loaded %1 of %2").arg(cats).arg(in.NumCats));
        DebugLine(DebugFile, QStringLiteral("]      * Titles: Loaded %1 of %2").arg(titles).arg(in.NumTitles));
        return genres == in.NumGenres && cats == in.NumCats && titles == in.NumTitles;
    } catch (const std::exception& e) {
        DebugLine(DebugFile, QStringLiteral("] ") + LogSafeText(FormatFault(QStringLiteral("LoadMovieDBbin"), e)));
        AppendString(ErrorFile, LogSafeText(FormatFault(QStringLiteral("LoadMovieDBbin"), e)));
        return false;
    }
}

QByteArray EncodeMovieDB(tMovieDB& db)
{
    db.Integrity.NumGenres = static_cast<qint32>(db.MyGenres.size());
    db.Integrity.NumCats = static_cast<qint32>(db.MyCats.size());
    db.Integrity.NumTitles = static_cast<qint32>(db.Title.size());
    QByteArray bin;
    QBuffer stream(&bin);
    stream.open(QIODevice::WriteOnly);
    TQueltDynamic::WriteTo(stream, db, TypeInfo<tMovieDB>(), cMovieDBVersion, {}, true);
    stream.close();
    return bin;
}

void WriteMovieDBFile(const QString& FileName, const QByteArray& bytes)
{
    AtomicWriteFileOrThrow(FileName, bytes);
}

void SaveMovieDBFile(const QString& FileName, tMovieDB& db)
{
    WriteMovieDBFile(FileName, EncodeMovieDB(db));
}
