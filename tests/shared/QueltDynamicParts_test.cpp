// The large arrays of a large stream are read in parts on several threads. Whatever the
// threads, a read must give what a read in one piece gives: the same value from memory, from a
// file and from a device that hands its bytes over a few at a time, and the same fault from a
// stream cut or damaged anywhere.
#include "tests/shared/RecordFixtures.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <typeinfo>
#include <gtest/gtest.h>

namespace {

using QueltDynamicDetail::TReadInParts;

// A stream that is there only a few kilobytes at a time, as one arriving from the network.
class PieceDevice final : public QIODevice
{
public:
    explicit PieceDevice(const QByteArray& bytes) : bytes_(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    qint64 size() const override { return bytes_.size(); }
    qint64 bytesAvailable() const override { return std::min<qint64>(cPiece, bytes_.size() - pos()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, cPiece, qint64(bytes_.size()) - pos()});
        std::memcpy(data, bytes_.constData() + pos(), size_t(std::max<qint64>(0, n)));
        return std::max<qint64>(0, n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 cPiece = 4093;
    QByteArray bytes_;
};

enum class tSource {
    Memory,
    File,
    Pieces
};

// What one read gave: the value encoded again, or the fault's class and message.
struct tOutcome
{
    bool ok = false;
    QByteArray value;
    QString fault;
    bool operator==(const tOutcome&) const = default;
};

void PrintTo(const tOutcome& o, std::ostream* os)
{
    *os << (o.fault.isEmpty() ? (o.ok ? "read, " + std::to_string(o.value.size()) + " bytes" : std::string("refused")) : o.fault.toStdString());
}

class ReadInPartsTest : public ::testing::Test
{
protected:
    void TearDown() override { QueltDynamicDetail::SetReadInParts({}); }

    // threads 1: in one piece. More: in parts from the smallest stream on.
    tOutcome Read(const QByteArray& bytes, tSource source, int threads)
    {
        QueltDynamicDetail::SetReadInParts(TReadInParts{0, threads});
        tOutcome out;
        tMovieDB back;
        try {
            if (source == tSource::Memory) {
                out.ok = DecodeValue(bytes, back, 8);
            } else if (source == tSource::File) {
                {
                    QFile f(path_);
                    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                        ADD_FAILURE() << "cannot write " << path_.toStdString();
                }
                QFile f(path_);
                OpenFileForDecoding(f);
                out.ok = TQueltDynamic::ReadFrom(f, back, TypeInfo<tMovieDB>(), 8);
            } else {
                PieceDevice device(bytes);
                out.ok = TQueltDynamic::ReadFrom(device, back, TypeInfo<tMovieDB>(), 8);
            }
            if (out.ok)
                out.value = EncodeValue(back, 8);
        } catch (const Exception& e) {
            out.fault = QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") + e.Message();
        }
        return out;
    }

    TestProgramDir dir_;
    const QString path_ = dir_.file("TGX_MovieDB.bin");
};

// Titles of every size: short and long texts, texts of more than a read window, titles with
// and without episodes, repeated and unique short texts.
tMovieDB VariedLibrary(int titles)
{
    tMovieDB db = LargeMovieDB(titles);
    for (qsizetype i = 0; i < db.Title.size(); ++i) {
        tTitle& t = db.Title[i];
        t.Description = QString(int(i * 37 % 1900), QChar(u'a' + char16_t(i % 26))) + t.ID;
        if (i % 5 == 0)
            t.Genres = {QStringLiteral("Genre %1").arg(i % 7), QStringLiteral("\u00e9t\u00e9 %1").arg(i)};
        if (i % 11 == 0)
            t.Studios.clear();
    }
    db.Title[900].Description = QString(600000, QChar(u'\u00e9')); // longer than a window
    db.Title[1500].LentTo = QString(300000, QLatin1Char('n'));
    return db;
}

} // namespace

// A sound stream reads back equal to the value written from every source, on 2, 3 and 8
// threads, in the library's order; the same with the stream's two other encodings (UTF-8
// texts, two-byte counts).
TEST_F(ReadInPartsTest, ASoundStreamReadsBackEqualFromEverySourceOnAnyThreads)
{
    for (const TQueltDynamicOptions options : {TQueltDynamicOptions{}, TQueltDynamicOptions{qdoUTF16ToUTF8}, TQueltDynamicOptions{qdoLimitToWordSize}}) {
        tMovieDB db = VariedLibrary(2600);
        if (options.Contains(qdoLimitToWordSize)) // no text longer than a two-byte count
            for (tTitle& t : db.Title) {
                t.Description.truncate(65535);
                t.LentTo.truncate(65535);
            }
        const QByteArray bytes = EncodeValue(db, 8, options);
        const tOutcome whole{true, EncodeValue(db, 8), {}};
        for (const tSource source : {tSource::Memory, tSource::File, tSource::Pieces}) {
            for (const int threads : {1, 2, 3, 8}) {
                SCOPED_TRACE(testing::Message() << "source " << int(source) << ", threads " << threads);
                const int before = QueltDynamicDetail::ArraysReadInParts();
                EXPECT_EQ(Read(bytes, source, threads), whole);
                EXPECT_EQ(QueltDynamicDetail::ArraysReadInParts() > before, threads > 1); // the titles' array
            }
        }
    }
}

// A stream cut anywhere (in the header, in the titles' count, on a part's edge and beside it,
// in a text longer than a window, a byte before its end) gives the fault a read in one piece
// gives, from every source.
TEST_F(ReadInPartsTest, AStreamCutAnywhereGivesTheFaultOfAReadInOnePiece)
{
    const QByteArray bytes = EncodeValue(VariedLibrary(2300), 8);
    const qsizetype part = qsizetype(256) << 10;
    std::vector<qsizetype> cuts{2, 4, 30, 70, part - 1, part, part + 1, 3 * part + 7, bytes.size() / 2, bytes.size() - (1 << 20),
        bytes.size() - 4097, bytes.size() - 1};
    const qsizetype longText = bytes.indexOf(QByteArray(64, '\xe9').replace("\xe9", QByteArray("\xe9\0", 2)));
    ASSERT_GT(longText, 0);
    cuts.push_back(longText + 1001);
    for (int i = 1; i < 10; ++i)
        cuts.push_back(bytes.size() * i / 10 + i);
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << bytes.size());
        const QByteArray cutShort = bytes.left(cut);
        for (const tSource source : {tSource::Memory, tSource::File, tSource::Pieces}) {
            SCOPED_TRACE(int(source));
            const tOutcome inOnePiece = Read(cutShort, source, 1);
            EXPECT_FALSE(inOnePiece.fault.isEmpty());
            EXPECT_EQ(Read(cutShort, source, 4), inOnePiece);
        }
    }
}

// Damaged counts and lengths anywhere in the titles (too large, negative, off by a little,
// bytes of a text made a length) give what a read in one piece gives: the same fault, or the
// same value where the damage still reads.
TEST_F(ReadInPartsTest, ADamagedStreamGivesWhatAReadInOnePieceGives)
{
    const QByteArray bytes = EncodeValue(VariedLibrary(2200), 8);
    QRandomGenerator random(20261217);
    const qint32 values[] = {-1, 0x7FFFFFFF, 0x40000000, 0, 1, 3, 70000, 12345678};
    int faults = 0, reads = 0;
    for (int n = 0; n < 40; ++n) {
        const qsizetype at = 64 + qsizetype(random.bounded(int(bytes.size() - 68)));
        const qint32 value = n % 3 == 0 ? qint32(random.generate()) : values[n % std::size(values)];
        QByteArray damaged = bytes;
        qToLittleEndian(value, damaged.data() + at);
        SCOPED_TRACE(testing::Message() << value << " at " << at);
        for (const tSource source : {tSource::Memory, tSource::File}) {
            const tOutcome inOnePiece = Read(damaged, source, 1);
            (inOnePiece.fault.isEmpty() ? reads : faults)++;
            EXPECT_EQ(Read(damaged, source, 5), inOnePiece) << int(source);
        }
    }
    EXPECT_GT(faults, 4); // both kinds of outcome were compared
    EXPECT_GT(reads, 4);
}
