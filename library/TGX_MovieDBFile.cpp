// Decoding, encoding and writing of the movie database file.
#include "library/TGX_MovieDBFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileStamp.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TypeDescriptors.h"
#include "shared/TGX_UserDB.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace {

// These references only alias the loader's texts, so the upgrades from versions 7 and 6 and the
// normalising in TakeDecoded all use the same three wordings.
const QString& cRestricting = cNoCatRestrictingLoader;
const QString& cBlocking = cNoCatBlockingLoader;
const QString& cUnblocking = cNoCatUnblockingLoader;

// The time in the system's long time format (without a time-zone marker).
QString LongTimeText()
{
    const QLocale locale = QLocale::system();
    // In a Qt time format "t" stands for the time zone. Every "t" goes, and the trim then takes
    // off the blank it leaves: "HH:mm:ss t" becomes "HH:mm:ss".
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(QTime::currentTime(), format.trimmed());
}

// "[" + time + text, where text starts with the closing bracket.
QString Stamped(const QString& text)
{
    // With "]    * Load" at 14:05:09 this gives "[14:05:09]    * Load", so a text passed in must
    // bring its own closing bracket.
    return QLatin1Char('[') + LongTimeText() + text;
}

void DebugLine(const QString& debugFile, const QString& text)
{
    DebugLogWrite(Stamped(text), debugFile, false);
}

// An empty text and any wording that begins with "<No Cat" both become none; a real category name
// stays as it is. The match is case-sensitive.
void NormaliseNoCategory(QString& value, const QString& none)
{
    if (value.isEmpty() || value.startsWith(QLatin1String("<No Cat"), Qt::CaseSensitive)) value = none;
}

// The decoded library in db, with its empty category texts in the loader's forms; true
// when its counts match the ones it recorded.
bool TakeDecoded(tMovieDB&& decoded, tMovieDB& db, const QString& DebugFile)
{
    // The move comes before the count check, so a false result from here still leaves the new
    // library in db. Only the earlier exits of the callers keep the old one.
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
    // One differing list is enough for false: 12 genres recorded and 11 decoded fails even when
    // categories and titles agree.
    return genres == in.NumGenres && cats == in.NumCats && titles == in.NumTitles;
}

} // namespace

bool LoadMovieDBFile(const QString& FileName, quint16 Version, tMovieDB& db, const QString& ErrorFile,
    const QString& DebugFile)
{
    try {
        // Decoded as it is read: the file is never held in memory whole.
        QFile stream(FileName);
        OpenFileForDecoding(stream);
        DebugLine(DebugFile, QStringLiteral("]    * Attempting Load of MovieDB TQLDv%1").arg(Version));

        // Decoded on the side: a stream that breaks off part-way leaves db untouched.
        tMovieDB decoded;
        // A false result leads on to the older versions below. An exception does not: it goes
        // straight to the handler at the end, and no older version is tried.
        bool loaded = TQueltDynamic::ReadFrom(stream, decoded, TypeInfo<tMovieDB>(), Version);
        if (!loaded) {
            DebugLogWrite(QStringLiteral("Failed to load MovieDB v8\r\n\r\nAttempting to load previous version"), QString(), false);
            tMovieDBv7 v7;
            // The older formats are loaded by file name and not from stream, which the failed
            // attempt may already have read part of.
            if (QueltDynBinLoad(FileName, v7, TypeInfo<tMovieDBv7>(), cMovieDBVersionV7)) {
                DebugLogWrite(QStringLiteral("Successfully loaded MovieDB v7\r\n\r\nUpgrading to v8"), QString(), false);
                // The failed read may have left records in decoded, so the conversion starts from
                // an empty library.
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

        // A converted library passes the same count check, so ConvertMovieDB has to leave counts
        // in Integrity that fit its lists.
        return TakeDecoded(std::move(decoded), db, DebugFile);
    } catch (const std::exception& e) {
        DebugLine(DebugFile, QStringLiteral("] ") + LogSafeText(FormatFault(QStringLiteral("LoadMovieDBbin"), e)));
        AppendString(ErrorFile, LogSafeText(FormatFault(QStringLiteral("LoadMovieDBbin"), e)));
        return false;
    }
}

// Neither the category texts nor the record counts are looked at here; AdoptDecodedMovieDB does
// both, so a library decoded ahead has to go through it before use.
bool DecodeMovieDBFile(const QString& FileName, quint16 Version, tMovieDB& db, tFileStamp* stamp)
{
    try {
        QFile stream(FileName);
        OpenFileForDecoding(stream);
        // The stamp is taken from the open handle, so it belongs to the file being decoded even if
        // another file is renamed over that name meanwhile. It is set before decoding and so is
        // filled in even when the decode then fails.
        if (stamp) *stamp = StampOfOpenFile(stream.handle());
        tMovieDB decoded;
        if (!TQueltDynamic::ReadFrom(stream, decoded, TypeInfo<tMovieDB>(), Version)) return false;
        db = std::move(decoded);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool AdoptDecodedMovieDB(tMovieDB&& decoded, quint16 Version, tMovieDB& db, const QString& DebugFile)
{
    // Logged at adoption, since the decode itself wrote nothing; the debug file then reads like
    // that of a direct load.
    DebugLine(DebugFile, QStringLiteral("]    * Attempting Load of MovieDB TQLDv%1").arg(Version));
    return TakeDecoded(std::move(decoded), db, DebugFile);
}

QByteArray EncodeMovieDB(tMovieDB& db)
{
    // The counts are stored in db itself, which is why it is not const. They must be set before
    // WriteTo, because TakeDecoded compares them with the list sizes on the next load.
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
    AtomicWriteChangedFileOrThrow(FileName, bytes);
}

void SaveMovieDBFile(const QString& FileName, tMovieDB& db)
{
    // The library is encoded completely in memory first, so a fault while encoding is raised
    // before the file is touched.
    WriteMovieDBFile(FileName, EncodeMovieDB(db));
}
