#include "shared/QueltDynamic.h"

#include "platform/MemoryRelease.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <bit>
#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#endif
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the stored image is little-endian");

EQueltDynamicInvalidType::EQueltDynamicInvalidType(TTypeKind kind)
    : EQueltDynamic(QStringLiteral("Unsupported field type %1").arg(GetEnumName(kind))), FTypeKind(kind)
{
}

namespace QueltDynamicDetail {

TTypeInfo* NewInfo()
{
    // Descriptors live for the whole run; they are few and built once each.
    return new TTypeInfo;
}

static bool IsPlainKind(TTypeKind k)
{
    switch (k) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkFloat:
    case tkSet:
    case tkWChar:
    case tkInt64:
    case tkClass:
    case tkString:
        return true;
    default:
        return false;
    }
}

static bool IsUnsupportedKind(TTypeKind k)
{
    switch (k) {
    case tkUString:
    case tkWString:
    case tkDynArray:
    case tkRecord:
    case tkArray:
        return false;
    default:
        return !IsPlainKind(k);
    }
}

const TTypeInfo* PlainInfo(TTypeKind kind, const char* name, int size, bool isBoolean)
{
    static std::mutex m;
    static std::vector<const TTypeInfo*> made;
    std::lock_guard lock(m);
    for (const TTypeInfo* ti : made)
        if (ti->Kind == kind && ti->Size == size && ti->IsBoolean == isBoolean)
            return ti;
    TTypeInfo* ti = NewInfo();
    ti->Kind = kind;
    ti->Name = name;
    ti->Size = size;
    ti->Align = size;
    ti->NativeSize = kind == tkClass ? static_cast<int>(sizeof(void*)) : size;
    ti->IsBoolean = isBoolean;
    ti->MinEncoded4 = ti->MinEncoded2 = size;
    made.push_back(ti);
    return ti;
}

const TTypeInfo* StringInfo()
{
    static const TTypeInfo* info = [] {
        TTypeInfo* ti = NewInfo();
        ti->Kind = tkUString;
        ti->Name = "UnicodeString";
        return Finish(ti);
    }();
    return info;
}

[[noreturn]] static void BadDescriptor(const TTypeInfo* ti, const char* what)
{
    qFatal("Record stream descriptor %s: %s", ti->Name, what);
}

const TTypeInfo* Finish(TTypeInfo* ti)
{
    switch (ti->Kind) {
    case tkUString:
    case tkWString:
    case tkDynArray:
        ti->Size = 4;
        ti->Align = 4;
        ti->HasManaged = true;
        ti->MinEncoded4 = 4;
        ti->MinEncoded2 = 2;
        if (ti->Kind == tkDynArray) {
            if (!ti->elType)
                BadDescriptor(ti, "dynamic array without element type");
            ti->elSize = ti->elType->Size;
            ti->NativeSize = ti->NativeSize ? ti->NativeSize : static_cast<qint32>(sizeof(QList<int>));
        } else
            ti->NativeSize = sizeof(QString);
        break;
    case tkArray:
        if (!ti->elType || ti->ElCount < 0)
            BadDescriptor(ti, "static array without element type");
        ti->elSize = ti->elType->Size;
        ti->Size = ti->elSize * ti->ElCount;
        ti->Align = ti->elType->Align;
        ti->HasManaged = ti->elType->HasManaged || IsUnsupportedKind(ti->elType->Kind);
        ti->MinEncoded4 = ti->elType->MinEncoded4 * ti->ElCount;
        ti->MinEncoded2 = ti->elType->MinEncoded2 * ti->ElCount;
        break;
    case tkRecord: {
        qint32 cursor = 0;
        qint32 align = 1;
        qint64 min4 = 0, min2 = 0;
        bool managed = false;
        for (TFieldInfo& f : ti->Fields) {
            const TTypeInfo* ft = f.TypeInfo;
            if (!ft)
                BadDescriptor(ti, "member without type");
            if (f.Offset < cursor)
                BadDescriptor(ti, "members overlap or are out of order");
            if (ft->Align > 0 && f.Offset % ft->Align != 0)
                BadDescriptor(ti, "member offset not aligned");
            if (f.NativeOffset < 0 || f.NativeOffset + ft->NativeSize > ti->NativeSize)
                BadDescriptor(ti, "member outside the C++ struct");
            f.GapBefore = f.Offset - cursor;
            min4 += f.GapBefore + ft->MinEncoded4;
            min2 += f.GapBefore + ft->MinEncoded2;
            cursor = f.Offset + ft->Size;
            align = std::max(align, ft->Align);
            // A member of an unsupported kind counts as managed, so that every pass raises.
            managed = managed || ft->HasManaged || IsUnsupportedKind(ft->Kind);
        }
        if (cursor > ti->Size)
            BadDescriptor(ti, "members beyond the image size");
        if (ti->Size % align != 0)
            BadDescriptor(ti, "image size not a multiple of the alignment");
        ti->TailGap = ti->Size - cursor;
        ti->Align = align;
        ti->HasManaged = managed;
        ti->MinEncoded4 = min4 + ti->TailGap;
        ti->MinEncoded2 = min2 + ti->TailGap;
        break;
    }
    default:
        if (!IsPlainKind(ti->Kind)) {
            // Unsupported managed kinds (variants, interfaces, ...) raise when they are met:
            // marking them managed makes the size pass and the writer reach them.
            ti->HasManaged = true;
            break;
        }
        ti->MinEncoded4 = ti->MinEncoded2 = ti->Size;
        break;
    }
    return ti;
}

} // namespace QueltDynamicDetail

namespace {

constexpr qint64 cWordLimit = 65535;

struct SplitPlan;

struct Opts
{
    bool utf8 = false;
    bool word = false;
    // Large arrays of one encoding are sized and written in parts on several threads; the
    // size pass records the parts' sizes here for the write pass. None inside a part.
    SplitPlan* split = nullptr;
    // A read may take its large arrays in parts on several threads (never inside a part).
    bool inParts = false;
    explicit Opts(TQueltDynamicOptions o) : utf8(o.Contains(qdoUTF16ToUTF8)), word(o.Contains(qdoLimitToWordSize)) {}
    Opts Inside() const
    {
        Opts in = *this;
        in.split = nullptr;
        return in;
    }
};

// An array of at least this many elements that hold strings or arrays is done in parts.
constexpr qsizetype cSplitMinElements = 2048;

// The parts of one large array: element ranges and their encoded sizes.
struct SplitArray
{
    const void* data = nullptr;
    qsizetype count = 0;
    std::vector<qsizetype> bounds; // parts + 1 element indices, from 0 to count
    std::vector<qint64> sizes;     // encoded bytes of each part
};

struct SplitPlan
{
    std::vector<SplitArray> arrays;
    const SplitArray* Find(const void* data, qsizetype count) const
    {
        for (const SplitArray& a : arrays)
            if (a.data == data && a.count == count)
                return &a;
        return nullptr;
    }
};

// Runs work(part) for parts 0..parts-1, part 0 on the calling thread and each other one on a
// thread of its own; the first fault of any part is raised once all have ended.
template <class Work>
void RunParts(std::size_t parts, Work work)
{
    std::vector<std::exception_ptr> faults(parts);
    auto guarded = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            faults[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    try {
        for (std::size_t part = 1; part < parts; ++part)
            threads.emplace_back(guarded, part);
    } catch (...) {
        // No thread to be had: the parts not started run here.
        for (std::size_t part = threads.size() + 1; part < parts; ++part)
            guarded(part);
    }
    guarded(0);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& f : faults)
        if (f)
            std::rethrow_exception(f);
}

std::size_t SplitParts(qsizetype count)
{
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return std::size_t(std::clamp<qsizetype>(count / (cSplitMinElements / 2), 1, std::min(hw, 8u)));
}

[[noreturn]] void ReadFault()
{
    throw EReadError(QStringLiteral("Stream read error"));
}

[[noreturn]] void WriteFault()
{
    throw EWriteError(QStringLiteral("Stream write error"));
}

void CheckWordLimit(qint64 n)
{
    if (n > cWordLimit)
        throw EQueltDynamicWordLimit(
            QStringLiteral("Invalid dynamic array size %1 (max %2)").arg(n).arg(cWordLimit));
}

// ---------------------------------------------------------------------------------------
// Size

qint64 SizeOf(const void* v, const TTypeInfo* ti, const Opts& o);

qint64 StringSize(const QString& s, const Opts& o)
{
    const qint64 cw = o.word ? 2 : 4;
    if (s.isEmpty())
        return cw;
    qint64 n;
    if (o.utf8)
        n = s.toUtf8().size();
    else
        n = s.size() * 2;
    if (o.word)
        CheckWordLimit(o.utf8 ? n : s.size());
    return cw + n;
}

qint64 RecordSize(const char* base, const TTypeInfo* ti, const Opts& o)
{
    if (!ti->HasManaged)
        return ti->Size;
    qint64 n = ti->TailGap;
    for (const TFieldInfo& f : ti->Fields) {
        n += f.GapBefore;
        const TTypeInfo* ft = f.TypeInfo;
        if (ft->HasManaged || QueltDynamicDetail::IsUnsupportedKind(ft->Kind))
            n += SizeOf(base + f.NativeOffset, ft, o);
        else
            n += ft->Size;
    }
    return n;
}

qint64 SizeOf(const void* v, const TTypeInfo* ti, const Opts& o)
{
    switch (ti->Kind) {
    case tkUString:
    case tkWString:
        return StringSize(*static_cast<const QString*>(v), o);
    case tkDynArray: {
        const qsizetype count = ti->Ops.Length(v);
        if (o.word)
            CheckWordLimit(count);
        qint64 n = o.word ? 2 : 4;
        if (count == 0)
            return n;
        const TTypeInfo* et = ti->elType;
        if (!et->HasManaged && !QueltDynamicDetail::IsUnsupportedKind(et->Kind))
            return n + count * qint64(et->Size);
        const char* p = static_cast<const char*>(ti->Ops.CData(v));
        if (o.split && count >= cSplitMinElements && !QueltDynamicDetail::IsUnsupportedKind(et->Kind)) {
            if (const SplitArray* known = o.split->Find(p, count)) {
                for (qint64 part : known->sizes)
                    n += part;
                return n;
            }
            const std::size_t parts = SplitParts(count);
            SplitArray a;
            a.data = p;
            a.count = count;
            a.sizes.assign(parts, 0);
            for (std::size_t k = 0; k <= parts; ++k)
                a.bounds.push_back(qsizetype(count * qint64(k) / qint64(parts)));
            const Opts in = o.Inside();
            RunParts(parts, [&](std::size_t part) {
                qint64 bytes = 0;
                const char* q = p + a.bounds[part] * et->NativeSize;
                for (qsizetype i = a.bounds[part]; i < a.bounds[part + 1]; ++i, q += et->NativeSize)
                    bytes += SizeOf(q, et, in);
                a.sizes[part] = bytes;
            });
            for (qint64 part : a.sizes)
                n += part;
            o.split->arrays.push_back(std::move(a));
            return n;
        }
        for (qsizetype i = 0; i < count; ++i, p += et->NativeSize)
            n += SizeOf(p, et, o);
        return n;
    }
    case tkRecord:
        return RecordSize(static_cast<const char*>(v), ti, o);
    case tkArray: {
        const TTypeInfo* et = ti->elType;
        if (!et->HasManaged && !QueltDynamicDetail::IsUnsupportedKind(et->Kind))
            return ti->Size;
        qint64 n = 0;
        const char* p = static_cast<const char*>(v);
        for (qint32 i = 0; i < ti->ElCount; ++i, p += et->NativeSize)
            n += SizeOf(p, et, o);
        return n;
    }
    default:
        if (QueltDynamicDetail::IsPlainKind(ti->Kind))
            return ti->Size;
        throw EQueltDynamicInvalidType(ti->Kind);
    }
}

// ---------------------------------------------------------------------------------------
// Writing into memory that the size pass has reserved

struct Writer
{
    char* p;
    char* end;

    void Need(qint64 n)
    {
        if (end - p < n)
            WriteFault(); // the value changed between the size pass and the write
    }
    void Zeros(qint64 n)
    {
        Need(n);
        std::memset(p, 0, size_t(n));
        p += n;
    }
    void Bytes(const void* src, qint64 n)
    {
        Need(n);
        std::memcpy(p, src, size_t(n));
        p += n;
    }
    void Count(qint64 n, const Opts& o)
    {
        if (o.word) {
            CheckWordLimit(n);
            const quint16 w = quint16(n);
            Bytes(&w, 2);
        } else {
            const qint32 c = qint32(n);
            Bytes(&c, 4);
        }
    }
};

void WriteValue(Writer& w, const void* v, const TTypeInfo* ti, const Opts& o);

inline void WritePlain(Writer& w, const void* v, const TTypeInfo* ti)
{
    if (ti->IsBoolean) {
        w.Need(1);
        *w.p++ = *static_cast<const bool*>(v) ? 1 : 0;
    } else if (ti->Kind == tkClass)
        w.Zeros(ti->Size);
    else
        w.Bytes(v, ti->Size);
}

inline void WriteString(Writer& w, const QString& s, const Opts& o)
{
    if (o.utf8) {
        const QByteArray u = s.toUtf8();
        if (!s.isEmpty() && u.isEmpty())
            throw EQueltDynamic(QStringLiteral("UnicodeToUtf8 failed!"));
        w.Count(u.size(), o);
        w.Bytes(u.constData(), u.size());
        return;
    }
    const qsizetype n = s.size();
    w.Count(n, o);
    if (n)
        w.Bytes(s.constData(), n * 2);
}

void WriteRecord(Writer& w, const char* base, const TTypeInfo* ti, const Opts& o)
{
    for (const TFieldInfo& f : ti->Fields) {
        if (f.GapBefore)
            w.Zeros(f.GapBefore);
        const TTypeInfo* ft = f.TypeInfo;
        const char* m = base + f.NativeOffset;
        switch (ft->Kind) {
        case tkUString:
        case tkWString:
            WriteString(w, *reinterpret_cast<const QString*>(m), o);
            break;
        case tkInteger:
        case tkFloat:
        case tkInt64:
            w.Bytes(m, ft->Size);
            break;
        case tkEnumeration:
            WritePlain(w, m, ft);
            break;
        default:
            WriteValue(w, m, ft, o);
            break;
        }
    }
    if (ti->TailGap)
        w.Zeros(ti->TailGap);
}

void WriteValue(Writer& w, const void* v, const TTypeInfo* ti, const Opts& o)
{
    switch (ti->Kind) {
    case tkUString:
    case tkWString:
        WriteString(w, *static_cast<const QString*>(v), o);
        return;
    case tkDynArray: {
        const qsizetype count = ti->Ops.Length(v);
        w.Count(count, o);
        const TTypeInfo* et = ti->elType;
        const char* p = static_cast<const char*>(ti->Ops.CData(v));
        if (const SplitArray* a = o.split && count >= cSplitMinElements ? o.split->Find(p, count) : nullptr) {
            // Each part into its own stretch of the memory the size pass reserved.
            std::vector<char*> starts;
            qint64 total = 0;
            for (qint64 part : a->sizes) {
                starts.push_back(w.p + total);
                total += part;
            }
            w.Need(total);
            const Opts in = o.Inside();
            RunParts(a->sizes.size(), [&](std::size_t part) {
                Writer pw{starts[part], starts[part] + a->sizes[part]};
                const char* q = p + a->bounds[part] * et->NativeSize;
                for (qsizetype i = a->bounds[part]; i < a->bounds[part + 1]; ++i, q += et->NativeSize)
                    WriteValue(pw, q, et, in);
                if (pw.p != pw.end)
                    WriteFault(); // the value changed between the size pass and the write
            });
            w.p += total;
            return;
        }
        for (qsizetype i = 0; i < count; ++i, p += et->NativeSize)
            WriteValue(w, p, et, o);
        return;
    }
    case tkRecord:
        WriteRecord(w, static_cast<const char*>(v), ti, o);
        return;
    case tkArray: {
        const TTypeInfo* et = ti->elType;
        const char* p = static_cast<const char*>(v);
        for (qint32 i = 0; i < ti->ElCount; ++i, p += et->NativeSize)
            WriteValue(w, p, et, o);
        return;
    }
    default:
        if (QueltDynamicDetail::IsPlainKind(ti->Kind)) {
            WritePlain(w, v, ti);
            return;
        }
        throw EQueltDynamicInvalidType(ti->Kind);
    }
}

// ---------------------------------------------------------------------------------------
// Reading from memory; every length is checked against the bytes left before use

// Short texts repeat across the records of one stream (languages, audio formats, genres,
// studios, people and their roles in every title of a library): equal short texts of one
// decode share one string instead of each holding its own copy. An open-addressing table
// keyed on the stored UTF-16 bytes finds an earlier equal text before any string is built;
// longer texts (titles, descriptions, paths, ids) are never looked up.
class TextPool
{
public:
    static constexpr qint64 cMaxChars = 24;

    // A stream of this many bytes or more holds enough texts to fill the table: it starts at
    // its largest size instead of doubling (and moving every text) five times on the way.
    void Expect(qint64 streamBytes) { first_ = streamBytes >= (qint64(8) << 20) ? cMaxSlots : 4096; }

    // s becomes the text of the n UTF-16 units at p (n in 1..cMaxChars).
    void Take(QString& s, const char* p, qint64 n)
    {
        const qint64 bytes = n * 2;
        const quint32 h = Hash(p, bytes);
        if (hashes_.empty())
            Resize(first_);
        const std::size_t mask = hashes_.size() - 1;
        // The probe reads the compact hash table only; a text is compared on an equal hash.
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const quint32 slot = hashes_[i];
            if (slot == 0) {
                s = QString(reinterpret_cast<const QChar*>(p), qsizetype(n));
                if (used_ >= cMaxSlots / 2)
                    return; // full: later texts get their own strings
                hashes_[i] = h;
                texts_[i] = s;
                if (++used_ * 2 > hashes_.size())
                    Resize(hashes_.size() * 2);
                return;
            }
            if (slot == h) {
                const QString& t = texts_[i];
                if (t.size() == n && std::memcmp(t.constData(), p, size_t(bytes)) == 0) {
                    s = t;
                    return;
                }
            }
        }
    }

private:
    static constexpr std::size_t cMaxSlots = std::size_t(1) << 16;

    // Never 0, which marks a free slot.
    static quint32 Hash(const char* p, qint64 bytes)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(bytes);
        qint64 i = 0;
        for (; i + 8 <= bytes; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        if (i < bytes) {
            quint64 w = 0;
            std::memcpy(&w, p + i, size_t(bytes - i));
            h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        }
        h ^= h >> 29;
        return quint32(h) != 0 ? quint32(h) : 1u;
    }

    void Resize(std::size_t size)
    {
        std::vector<quint32> oldHashes = std::move(hashes_);
        std::vector<QString> oldTexts = std::move(texts_);
        hashes_.assign(size, 0);
        texts_ = std::vector<QString>(size);
        const std::size_t mask = size - 1;
        for (std::size_t o = 0; o < oldHashes.size(); ++o) {
            if (oldHashes[o] == 0)
                continue;
            std::size_t i = oldHashes[o] & mask;
            while (hashes_[i] != 0)
                i = (i + 1) & mask;
            hashes_[i] = oldHashes[o];
            texts_[i] = std::move(oldTexts[o]);
        }
    }

    std::vector<quint32> hashes_;
    std::vector<QString> texts_;
    std::size_t used_ = 0;
    std::size_t first_ = 4096;
};

class ReadWindow;
class HeapRoom;
// The decode's heap room learns how many of the stream's bytes have arrived so far.
void FollowArrived(HeapRoom& room, qint64 arrived);

// Reads from [p, end); a stream read from a file gets more bytes through its window once the
// decode reaches end. Left() counts every byte of the stream not yet used, as its size says;
// Present() only those that are there to read now (fewer while a stream still arrives: what is
// allocated follows them, never the size a stream claims).
struct Reader
{
    const char* p;
    const char* end;
    TextPool* texts = nullptr;
    ReadWindow* window = nullptr;
    HeapRoom* room = nullptr;
    // While the walk over an array's parts copies what it uses (a stream read through its
    // window, whose bytes move on): the bytes [captureFrom, p) are used and not yet copied to
    // capture. captureFrom is null while the window is refilled.
    std::vector<char>* capture = nullptr;
    const char* captureFrom = nullptr;
    // A part's reader: the stream's bytes after the part, which it counts but cannot reach.
    qint64 beyond = 0;

    qint64 Left() const;
    qint64 Present() const;
    // At least n bytes at p, or a read fault.
    void Need(qint64 n)
    {
        if (n < 0 || end - p < n)
            More(n);
    }
    void More(qint64 n);
    void Skip(qint64 n)
    {
        Need(n);
        p += n;
    }
    void Bytes(void* dst, qint64 n)
    {
        Need(n);
        std::memcpy(dst, p, size_t(n));
        p += n;
    }
    qint64 Count(const Opts& o)
    {
        if (o.word) {
            quint16 w;
            Bytes(&w, 2);
            return w;
        }
        qint32 c;
        Bytes(&c, 4);
        return c;
    }
};

// A file decoded as it is read: one window of memory that is refilled from the file whenever
// the decode reaches its end, instead of the whole file in memory at once. A library file
// is tens of megabytes: held whole, it is fresh memory the system has to clear on a
// program's first load, a copy of every byte into it, and twice the memory at the peak.
// The device may also be a stream that is still arriving: its size is what it claims, and a
// read waits for what has not come yet. The window then grows (for one item larger than the
// window) only as the bytes come, never to the size an item claims.
class ReadWindow
{
public:
    static constexpr qint64 cSize = qint64(1) << 20;

    // total: the bytes of the stream from the device's position on.
    ReadWindow(QIODevice& device, qint64 total) : device_(device), unread_(total), allThere_(device.bytesAvailable() >= total) {}
    qint64 Unread() const { return unread_; }
    qint64 Taken() const { return taken_; }
    // Of the unread bytes, those the device has at hand now (a file has them all).
    qint64 Present() const { return allThere_ ? unread_ : std::clamp<qint64>(device_.bytesAvailable(), 0, unread_); }

    // Keeps the bytes at [r.p, r.end), moved to the window's start, and reads after them what
    // fits, so that at least n bytes are at r.p (a window smaller than n grows towards n as
    // the bytes arrive).
    void Fill(Reader& r, qint64 n)
    {
        const qint64 kept = r.end - r.p;
        const qint64 want = kept + std::max<qint64>(0, std::min(std::max(cSize, n) - kept, unread_));
        if (size_ < cSize || (kept && r.p != bytes_.get())) {
            if (size_ < cSize)
                resize(cSize, r.p, kept);
            else
                std::memmove(bytes_.get(), r.p, std::size_t(kept));
        }
        qint64 have = kept;
        while (have < want) {
            if (have == size_)
                resize(std::min(want, size_ * 2), bytes_.get(), have);
            const qint64 got = device_.read(bytes_.get() + have, std::min(want, size_) - have);
            if (got < 0)
                throw EReadError(QStringLiteral("Stream read error"));
            if (got == 0) {
                unread_ = 0; // the file shrank while it was read: the decode ends at what was there
                break;
            }
            have += got;
            unread_ -= got;
            taken_ += got;
        }
        r.p = bytes_.get();
        r.end = r.p + have;
        if (have < n)
            ReadFault();
    }

private:
    // A window of size bytes holding the kept bytes at from.
    void resize(qint64 size, const char* from, qint64 kept)
    {
        std::unique_ptr<char[]> bigger(new char[std::size_t(size)]);
        if (kept)
            std::memcpy(bigger.get(), from, std::size_t(kept));
        bytes_ = std::move(bigger);
        size_ = size;
    }

    QIODevice& device_;
    std::unique_ptr<char[]> bytes_;
    qint64 size_ = 0;
    qint64 unread_;
    const bool allThere_;
    qint64 taken_ = 0;
};

inline qint64 Reader::Left() const
{
    return end - p + (window ? window->Unread() : 0) + beyond;
}

inline qint64 Reader::Present() const
{
    return end - p + (window ? window->Present() : 0);
}

void Reader::More(qint64 n)
{
    if (capture && captureFrom) {
        capture->insert(capture->end(), captureFrom, p);
        captureFrom = nullptr;
    }
    if (n < 0 || !window || Left() < n)
        ReadFault();
    window->Fill(*this, n);
    if (capture)
        captureFrom = p;
    if (room)
        FollowArrived(*room, window->Taken() + window->Present());
}

void ReadValue(Reader& r, void* v, const TTypeInfo* ti, const Opts& o);
bool ReadsInParts(const TTypeInfo* ti);
void ReadArrayInParts(Reader& r, void* v, const TTypeInfo* ti, qint64 count, const Opts& o);

inline void ReadPlain(Reader& r, void* v, const TTypeInfo* ti)
{
    if (ti->IsBoolean) {
        r.Need(1);
        *static_cast<bool*>(v) = *r.p++ != 0;
    } else if (ti->Kind == tkClass)
        r.Skip(ti->Size); // the in-memory reference keeps its value
    else
        r.Bytes(v, ti->Size);
}

inline void ReadString(Reader& r, QString& s, const Opts& o)
{
    const qint64 n = r.Count(o);
    if (n == 0) {
        s.clear();
        return;
    }
    if (o.utf8) {
        r.Need(n);
        s = QString::fromUtf8(r.p, qsizetype(n));
        r.p += n;
        if (s.isEmpty())
            throw EQueltDynamic(QStringLiteral("Utf8ToUnicode failed!"));
        return;
    }
    if (n < 0 || n > r.Left() / 2)
        ReadFault();
    r.Need(n * 2);
    if (r.texts && n <= TextPool::cMaxChars)
        r.texts->Take(s, r.p, n);
    else
        s = QString(reinterpret_cast<const QChar*>(r.p), qsizetype(n));
    r.p += n * 2;
}

void ReadRecord(Reader& r, char* base, const TTypeInfo* ti, const Opts& o)
{
    for (const TFieldInfo& f : ti->Fields) {
        if (f.GapBefore)
            r.Skip(f.GapBefore);
        const TTypeInfo* ft = f.TypeInfo;
        char* m = base + f.NativeOffset;
        switch (ft->Kind) {
        case tkUString:
        case tkWString:
            ReadString(r, *reinterpret_cast<QString*>(m), o);
            break;
        case tkInteger:
        case tkFloat:
        case tkInt64:
            r.Bytes(m, ft->Size);
            break;
        case tkEnumeration:
            ReadPlain(r, m, ft);
            break;
        default:
            ReadValue(r, m, ft, o);
            break;
        }
    }
    if (ti->TailGap)
        r.Skip(ti->TailGap);
}

// The fewest bytes one element of the dynamic array type ti takes in the stream.
qint64 MinElementBytes(const TTypeInfo* ti, const Opts& o)
{
    return std::max<qint64>(1, o.word ? ti->elType->MinEncoded2 : ti->elType->MinEncoded4);
}

// Reads a dynamic array's element count: a read fault for a count the stream's bytes left
// cannot hold, so that nothing is allocated for elements that are not there.
qint64 ElementCount(Reader& r, const TTypeInfo* ti, const Opts& o)
{
    const qint64 count = r.Count(o);
    if (count < 0 || count > r.Left() / MinElementBytes(ti, o))
        ReadFault();
    return count;
}

void ReadValue(Reader& r, void* v, const TTypeInfo* ti, const Opts& o)
{
    switch (ti->Kind) {
    case tkUString:
    case tkWString:
        ReadString(r, *static_cast<QString*>(v), o);
        return;
    case tkDynArray: {
        const qint64 count = ElementCount(r, ti, o);
        const TTypeInfo* et = ti->elType;
        const qint64 minEl = MinElementBytes(ti, o);
        if (o.inParts && count >= cSplitMinElements && ReadsInParts(ti) && ti->Ops.Length(v) == 0) {
            ReadArrayInParts(r, v, ti, count, o);
            return;
        }
        // Room for the elements that the bytes at hand can hold: all of them once the stream
        // is there (a file, a memory stream), otherwise it grows as the elements are read.
        const auto room = [&](qint64 from) {
            if (count - from <= (r.end - r.p) / minEl)
                return count; // in the bytes read already
            const qint64 atHand = r.Present() / minEl;
            if (from + atHand >= count)
                return count;
            const qint64 step = std::max<qint64>({atHand, from / 2, std::max<qint64>(16, 65536 / std::max(1, et->NativeSize))});
            return std::min(count, from + step);
        };
        qint64 length = room(0);
        ti->Ops.SetLength(v, qsizetype(length));
        if (count == 0)
            return;
        char* p = static_cast<char*>(ti->Ops.Data(v));
        for (qint64 i = 0; i < count; ++i, p += et->NativeSize) {
            if (i == length) {
                length = room(i);
                ti->Ops.SetLength(v, qsizetype(length));
                p = static_cast<char*>(ti->Ops.Data(v)) + i * et->NativeSize;
            }
            ReadValue(r, p, et, o);
        }
        return;
    }
    case tkRecord:
        ReadRecord(r, static_cast<char*>(v), ti, o);
        return;
    case tkArray: {
        const TTypeInfo* et = ti->elType;
        char* p = static_cast<char*>(v);
        for (qint32 i = 0; i < ti->ElCount; ++i, p += et->NativeSize)
            ReadValue(r, p, et, o);
        return;
    }
    default:
        if (QueltDynamicDetail::IsPlainKind(ti->Kind)) {
            ReadPlain(r, v, ti);
            return;
        }
        throw EQueltDynamicInvalidType(ti->Kind);
    }
}

// ---------------------------------------------------------------------------------------
// Large arrays read in parts

// Moves r past one value, with every check ReadValue makes of a count or a length before it
// uses it, building nothing. A value of fixed size is passed in one step.
void SkipValue(Reader& r, const TTypeInfo* ti, const Opts& o)
{
    if (!ti->HasManaged) {
        r.Skip(ti->Size);
        return;
    }
    switch (ti->Kind) {
    case tkUString:
    case tkWString: {
        const qint64 n = r.Count(o);
        if (n == 0)
            return;
        if (o.utf8) {
            r.Skip(n);
            return;
        }
        if (n < 0 || n > r.Left() / 2)
            ReadFault();
        r.Skip(n * 2);
        return;
    }
    case tkDynArray: {
        const qint64 count = ElementCount(r, ti, o);
        const TTypeInfo* et = ti->elType;
        if (!et->HasManaged) {
            r.Skip(count * et->Size);
            return;
        }
        for (qint64 i = 0; i < count; ++i)
            SkipValue(r, et, o);
        return;
    }
    case tkRecord:
        for (const TFieldInfo& f : ti->Fields) {
            if (f.GapBefore)
                r.Skip(f.GapBefore);
            SkipValue(r, f.TypeInfo, o);
        }
        if (ti->TailGap)
            r.Skip(ti->TailGap);
        return;
    case tkArray:
        for (qint32 i = 0; i < ti->ElCount; ++i)
            SkipValue(r, ti->elType, o);
        return;
    default:
        throw EQueltDynamicInvalidType(ti->Kind);
    }
}

std::atomic<int> g_arraysReadInParts{0};

QueltDynamicDetail::TReadInParts& ReadInPartsLimits()
{
    static QueltDynamicDetail::TReadInParts limits;
    return limits;
}

int UsableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// The threads a read in parts uses. A process whose threads share one heap reads on one:
// the decode's many small allocations would wait on each other. So does a process with fewer
// than four cores: the walk and the parts' threads would take the cores the rest of the
// program needs meanwhile (a start decodes its library while it makes its screens).
int ReadThreads()
{
    const int asked = ReadInPartsLimits().Threads;
    if (asked > 0)
        return std::min(asked, 8);
    const int cores = UsableCores();
    return OneHeapShared() || cores < 4 ? 1 : std::min(cores, 8);
}

// An array whose elements hold strings or arrays (a walk over them finds where each starts).
bool ReadsInParts(const TTypeInfo* ti)
{
    const TTypeInfo* et = ti->elType;
    return et->HasManaged && !QueltDynamicDetail::IsUnsupportedKind(et->Kind) && ti->Ops.Room && ti->Ops.Make && ti->Ops.TakeMade;
}

// Whether a value of type ti holds, outside any dynamic array, an array that may be read in
// parts.
bool MayReadInParts(const TTypeInfo* ti)
{
    switch (ti->Kind) {
    case tkDynArray:
        return ReadsInParts(ti);
    case tkRecord:
        return std::any_of(ti->Fields.begin(), ti->Fields.end(), [](const TFieldInfo& f) { return MayReadInParts(f.TypeInfo); });
    case tkArray:
        return MayReadInParts(ti->elType);
    default:
        return false;
    }
}

// Whether a read of a value of type ti from r goes in parts.
bool ReadInParts(const Reader& r, const TTypeInfo* ti)
{
    return r.Left() >= ReadInPartsLimits().FromBytes && MayReadInParts(ti) && ReadThreads() >= 2;
}

// About this many encoded bytes make one part.
qint64 PartBytes()
{
    return std::max<qint64>(1, ReadInPartsLimits().PartBytes);
}
// Copied parts waiting for a thread past this many bytes: the walk decodes one itself.
constexpr qint64 cMaxWaitingBytes = qint64(32) << 20;

// Consecutive elements of an array, as the walk found them.
struct ArrayPart
{
    std::vector<char> copy; // the part's bytes, for a stream read through its window
    const char* begin = nullptr;
    qint64 size = 0;
    qint64 beyond = 0;    // the stream's bytes after the part
    qint64 count = 0;     // elements; the last is cut short when the walk met a fault in it
    char* into = nullptr; // the place of the part's first element in the array's room
    std::exception_ptr fault;
};

// Decodes the parts of one array on threads of their own as the walk hands them over, each
// into its elements' places in the array's room (made there first, so the threads share the
// making and first touches of the array's memory); the walking thread decodes what is left
// once its walk ends.
class PartDecoders
{
public:
    PartDecoders(const TTypeInfo* ti, const Opts& inner, TextPool* ownTexts, int threads, qint64 streamBytes)
        : ti_(ti), inner_(inner), ownTexts_(ownTexts), heapRoom_(std::size_t(std::clamp<qint64>(2 * streamBytes / std::max(1, threads), 0, qint64(48) << 20)))
    {
        try {
            for (int t = 0; t < threads; ++t)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // fewer threads: the walking thread decodes the rest
        }
    }
    ~PartDecoders() { Finish(); }
    PartDecoders(const PartDecoders&) = delete;
    PartDecoders& operator=(const PartDecoders&) = delete;

    void Add(std::unique_ptr<ArrayPart> part)
    {
        ArrayPart* added = part.get();
        {
            std::lock_guard lock(lock_);
            parts_.push_back(std::move(part));
            waiting_.push_back(added);
            waitingBytes_ += qint64(added->copy.size());
        }
        wake_.notify_one();
        // The threads fall behind the bytes: the walk takes a part itself rather than copy more.
        while (ArrayPart* own = Take(cMaxWaitingBytes))
            Decode(*own, *ownTexts_);
    }

    // Decodes what is left on this thread and waits for the others.
    void Finish()
    {
        while (ArrayPart* own = Take(-1))
            Decode(*own, *ownTexts_);
        {
            std::lock_guard lock(lock_);
            done_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
    }

    const std::vector<std::unique_ptr<ArrayPart>>& Parts() const { return parts_; }

private:
    // The oldest waiting part when more than over bytes wait, or nullptr.
    ArrayPart* Take(qint64 over)
    {
        std::lock_guard lock(lock_);
        return waiting_.empty() || waitingBytes_ <= over ? nullptr : PopWaiting();
    }
    // The oldest waiting part (some wait; lock_ held).
    ArrayPart* PopWaiting()
    {
        ArrayPart* part = waiting_.front();
        waiting_.pop_front();
        waitingBytes_ -= qint64(part->copy.size());
        return part;
    }

    void Work()
    {
        // The thread's heap gets room for its share in one step, on large pages. Grown a step
        // at a time, each step would hold up the page faults of every thread of the program
        // (the one receiving the stream too), and each small page would cost a fault.
        ReserveThreadHeap(heapRoom_, tHeapPages::Large);
        TextPool texts;
        texts.Expect(PartBytes());
        for (;;) {
            ArrayPart* part = nullptr;
            {
                std::unique_lock lock(lock_);
                wake_.wait(lock, [this] { return done_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                part = PopWaiting();
            }
            Decode(*part, texts);
        }
    }

    void Decode(ArrayPart& part, TextPool& texts)
    {
        const TTypeInfo* et = ti_->elType;
        try {
            Reader r{part.begin, part.begin + part.size, &texts};
            r.beyond = part.beyond;
            char* p = part.into;
            ti_->Ops.Make(p, qsizetype(part.count));
            for (qint64 i = 0; i < part.count; ++i, p += et->NativeSize)
                ReadValue(r, p, et, inner_);
            if (r.p != r.end)
                ReadFault(); // the walk and the decode took different lengths
        } catch (...) {
            part.fault = std::current_exception();
        }
        std::vector<char>().swap(part.copy);
    }

    const TTypeInfo* ti_;
    const Opts inner_;
    TextPool* ownTexts_;
    const std::size_t heapRoom_; // each thread's share of what the array takes decoded
    std::vector<std::thread> threads_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<ArrayPart>> parts_; // in the array's order
    std::deque<ArrayPart*> waiting_;
    qint64 waitingBytes_ = 0;
    bool done_ = false;
};

// Reads the count elements of the array v (empty) in parts: this thread walks the lengths and
// hands each part over as soon as its bytes are there, so a stream still arriving is decoded
// as it comes. The array gets room for its count elements first and each part is made and
// decoded in its own places, so nothing is moved once the parts are done. The result, and the first fault in the
// array's order, are those of a read in one piece; after a fault v holds the elements of the
// parts before the faulty one.
void ReadArrayInParts(Reader& r, void* v, const TTypeInfo* ti, qint64 count, const Opts& o)
{
    ++g_arraysReadInParts;
    const TTypeInfo* et = ti->elType;
    Opts inner = o;
    inner.inParts = false;
    void* first = nullptr;
    void* const room = ti->Ops.Room(qsizetype(count), first);
    char* const elements = static_cast<char*>(first);
    // Once the decoders have ended (whatever ends the walk), the array holds every element
    // made in its room: those of the parts handed over.
    struct TakeMade
    {
        void* v;
        const TTypeInfo* ti;
        void* room;
        qint64 handed = 0;
        bool taken = false;
        void Take()
        {
            if (!taken)
                ti->Ops.TakeMade(room, v, qsizetype(handed));
            taken = true;
        }
        ~TakeMade() { Take(); }
    } made{v, ti, room};
    PartDecoders decoders(ti, inner, r.texts, ReadThreads() - 1, r.Left());
    std::exception_ptr walkFault;
    struct EndCapture
    {
        Reader& r;
        ~EndCapture()
        {
            r.capture = nullptr;
            r.captureFrom = nullptr;
        }
    } endCapture{r};
    auto endPart = [&r](ArrayPart& part, const char* from) {
        if (r.window) {
            if (r.captureFrom)
                part.copy.insert(part.copy.end(), r.captureFrom, r.p);
            r.capture = nullptr;
            r.captureFrom = nullptr;
            part.begin = part.copy.data();
            part.size = qint64(part.copy.size());
        } else {
            part.begin = from;
            part.size = r.p - from;
        }
        part.beyond = r.Left();
    };
    for (qint64 i = 0; i < count && !walkFault;) {
        auto part = std::make_unique<ArrayPart>();
        part->into = elements + i * et->NativeSize;
        const char* const from = r.p;
        const auto walked = [&] {
            return r.window ? qint64(part->copy.size()) + (r.captureFrom ? r.p - r.captureFrom : 0) : r.p - from;
        };
        if (r.window) {
            part->copy.reserve(std::size_t(PartBytes()) * 2);
            r.capture = &part->copy;
            r.captureFrom = r.p;
        }
        try {
            do {
                SkipValue(r, et, inner);
                ++part->count;
                ++i;
            } while (i < count && walked() < PartBytes());
        } catch (...) {
            // The element cut short goes with its part: its decode raises the fault where the
            // stream has it, after any fault the decode finds first.
            walkFault = std::current_exception();
            ++part->count;
        }
        endPart(*part, from);
        const qint64 elementsOfPart = part->count;
        decoders.Add(std::move(part));
        made.handed += elementsOfPart;
    }
    decoders.Finish();
    made.Take();
    qint64 kept = 0;
    std::exception_ptr fault = walkFault;
    for (const std::unique_ptr<ArrayPart>& part : decoders.Parts()) {
        if (part->fault) {
            fault = part->fault;
            break;
        }
        kept += part->count;
    }
    if (kept != made.handed)
        ti->Ops.SetLength(v, qsizetype(kept));
    if (fault)
        std::rethrow_exception(fault);
}

// ---------------------------------------------------------------------------------------
// Comparing

bool CompareValue(const void* a, const void* b, const TTypeInfo* ti);

bool CompareRecord(const char* a, const char* b, const TTypeInfo* ti)
{
    for (const TFieldInfo& f : ti->Fields)
        if (!CompareValue(a + f.NativeOffset, b + f.NativeOffset, f.TypeInfo))
            return false;
    return true;
}

bool CompareValue(const void* a, const void* b, const TTypeInfo* ti)
{
    if (a == b)
        return true;
    switch (ti->Kind) {
    case tkUString:
    case tkWString:
        return *static_cast<const QString*>(a) == *static_cast<const QString*>(b);
    case tkDynArray: {
        const qsizetype n = ti->Ops.Length(a);
        if (n != ti->Ops.Length(b))
            return false;
        const TTypeInfo* et = ti->elType;
        const char* pa = static_cast<const char*>(ti->Ops.CData(a));
        const char* pb = static_cast<const char*>(ti->Ops.CData(b));
        if (pa == pb)
            return true; // one list shared by both values
        for (qsizetype i = 0; i < n; ++i, pa += et->NativeSize, pb += et->NativeSize)
            if (!CompareValue(pa, pb, et))
                return false;
        return true;
    }
    case tkRecord:
        return CompareRecord(static_cast<const char*>(a), static_cast<const char*>(b), ti);
    case tkArray: {
        const TTypeInfo* et = ti->elType;
        const char* pa = static_cast<const char*>(a);
        const char* pb = static_cast<const char*>(b);
        for (qint32 i = 0; i < ti->ElCount; ++i, pa += et->NativeSize, pb += et->NativeSize)
            if (!CompareValue(pa, pb, et))
                return false;
        return true;
    }
    default:
        if (!QueltDynamicDetail::IsPlainKind(ti->Kind))
            throw EQueltDynamicInvalidType(ti->Kind);
        if (ti->Kind == tkClass)
            return true; // references carry no stored information
        if (ti->IsBoolean)
            return *static_cast<const bool*>(a) == *static_cast<const bool*>(b);
        return std::memcmp(a, b, size_t(ti->Size)) == 0; // bytes, as the image holds them
    }
}

// ---------------------------------------------------------------------------------------
// Streams

qint32 CheckedSize(qint64 n)
{
    if (n > std::numeric_limits<qint32>::max() - 4)
        WriteFault();
    return qint32(n);
}

// Encodes header (optional) and body into dst, which holds exactly the computed size.
void Encode(char* dst, qint64 size, const void* v, const TTypeInfo* ti, const Opts& o, const quint8* header)
{
    Writer w{dst, dst + size};
    if (header)
        w.Bytes(header, 4);
    WriteValue(w, v, ti, o);
    if (w.p != w.end)
        WriteFault();
}

// Large fresh memory streams: ask for huge pages before the first touch, so that filling
// them costs a few hundred page faults instead of one per 4 KiB.
void AdviseLargeBuffer(char* begin, qint64 size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr cHuge = quintptr(2) << 20;
    if (size < qint64(4 * cHuge))
        return;
    const quintptr b = (quintptr(begin) + cHuge - 1) & ~(cHuge - 1);
    const quintptr e = (quintptr(begin) + quintptr(size)) & ~(cHuge - 1);
    if (e > b)
        madvise(reinterpret_cast<void*>(b), size_t(e - b), MADV_HUGEPAGE);
#else
    (void)begin;
    (void)size;
#endif
}

// A large decode fills tens of megabytes of fresh heap with small blocks (strings and lists).
// The allocator grows a thread's heap one page at a time the first time round: a system call
// to open each 4 KiB page and a page fault to fill it. A HeapRoom opens the room the decode
// will need in a few large blocks first and marks it for huge pages. Each block is then cut
// down to its first bytes: the rest goes back to the allocator as free room inside the heap,
// held in place by that small head (free room that reached the heap's free end would be
// handed back to the system at once), so the decode's small blocks are cut from it and their
// pages are faulted in 2 MiB at a time where the system allows it. The heads go when the
// decode is done; nothing else stays allocated.
// The room follows the bytes the decode has at hand: a stream that is still arriving gets more
// room as more of it arrives, never for the size it claims.
class HeapRoom
{
public:
    explicit HeapRoom(qint64 arrivedBytes) { Follow(arrivedBytes); }
    ~HeapRoom()
    {
        {
            std::lock_guard lock(fillLock_);
            stop_ = true;
        }
        fillWake_.notify_all();
        if (filler_.joinable())
            filler_.join();
        for (void* head : heads_)
            std::free(head);
    }
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

    // arrivedBytes of the stream have arrived: room for the decode of about twice as many.
    void Follow(qint64 arrivedBytes)
    {
#if defined(__linux__) && defined(__GLIBC__)
        constexpr qint64 cFrom = qint64(8) << 20;     // smaller decodes grow their heap quickly enough
        constexpr qint64 cAtMost = qint64(256) << 20; // a bound for a stream of any size
        if (arrivedBytes < cFrom)
            return;
        // Decoded, a library takes about twice its encoded bytes.
        const qint64 want = std::min(cAtMost, 2 * arrivedBytes);
        if (want < opened_ + qint64(cBlock))
            return;
        std::vector<void*> fresh;
        for (; opened_ < want; opened_ += qint64(cBlock)) {
            char* block = static_cast<char*>(std::malloc(cBlock));
            if (!block)
                break;
            AdviseLargeBuffer(block, qint64(cBlock));
            fresh.push_back(block);
        }
        std::vector<void*> inPlace; // blocks whose rest became free room where it was
        for (void*& head : fresh) {
            const quintptr was = quintptr(head);
            if (void* cut = std::realloc(head, 1)) { // shrinks in place: the block's rest is free room
                if (quintptr(cut) == was)
                    inPlace.push_back(cut);
                head = cut;
            }
            heads_.push_back(head);
        }
        FillAhead(inPlace, std::min(want, arrivedBytes * 7 / 4));
#else
        (void)arrivedBytes;
#endif
    }

private:
    static constexpr std::size_t cBlock = 15u << 20; // under the program's 16 MiB mmap limit

    // The system clears each fresh page the first time it is written: on a fresh start that is
    // a third of the decode's time. A second thread asks the system for the room's pages ahead
    // of the decode (MADV_POPULATE_WRITE faults them in without changing a byte, so it is safe
    // beside the decode's own writes), so the clearing runs on another core while the decode
    // fills the pages. Only about the room the library will fill is asked for (a library takes
    // about 1.8 times its encoded bytes), so memory the decode leaves free is not made resident.
    void FillAhead(const std::vector<void*>& blocks, qint64 bytes)
    {
#if defined(MADV_POPULATE_WRITE)
        if (blocks.empty() || std::thread::hardware_concurrency() < 2)
            return;
        bytes -= filled_;
        std::vector<std::pair<quintptr, quintptr>> ranges;
        constexpr quintptr cPage = 4096;
        for (void* head : blocks) {
            if (bytes <= 0)
                break;
            const quintptr b = (quintptr(head) + cPage) & ~(cPage - 1); // past the head's own page
            const quintptr e = (quintptr(head) + quintptr(std::min<qint64>(bytes, qint64(cBlock)))) & ~(cPage - 1);
            if (e > b)
                ranges.emplace_back(b, e);
            bytes -= qint64(cBlock);
            filled_ += qint64(cBlock);
        }
        if (ranges.empty())
            return;
        {
            std::lock_guard lock(fillLock_);
            fills_.insert(fills_.end(), ranges.begin(), ranges.end());
        }
        fillWake_.notify_all();
        if (filler_.joinable())
            return;
        try {
            filler_ = std::thread([this] {
                constexpr quintptr cStep = quintptr(2) << 20;
                std::unique_lock lock(fillLock_);
                for (;;) {
                    fillWake_.wait(lock, [this] { return stop_ || !fills_.empty(); });
                    if (stop_)
                        return;
                    const auto [b, e] = fills_.front();
                    fills_.erase(fills_.begin());
                    lock.unlock();
                    for (quintptr p = b; p < e && !stopping(); p += cStep)
                        // A failure (an old system, no memory) leaves the pages to the decode.
                        madvise(reinterpret_cast<void*>(p), std::min(cStep, e - p), MADV_POPULATE_WRITE);
                    lock.lock();
                }
            });
        } catch (const std::system_error&) {
            // No thread to spare: the decode faults its pages in itself, as without it.
        }
#else
        (void)blocks;
        (void)bytes;
#endif
    }
    bool stopping()
    {
        std::lock_guard lock(fillLock_);
        return stop_;
    }

    std::vector<void*> heads_;
    qint64 opened_ = 0; // bytes of room opened so far
    qint64 filled_ = 0; // of them, bytes handed to the filler
    std::mutex fillLock_;
    std::condition_variable fillWake_;
    std::vector<std::pair<quintptr, quintptr>> fills_; // ranges the filler has yet to fault in
    bool stop_ = false;
    std::thread filler_;
};

void FollowArrived(HeapRoom& room, qint64 arrived)
{
    room.Follow(arrived);
}

// Writes size bytes produced by encode at the stream's position.
template <class EncodeFn>
void WriteEncoded(QIODevice& s, qint64 size, bool preAlloc, EncodeFn encode)
{
    if (auto* buf = qobject_cast<QBuffer*>(&s)) {
        if (!buf->isWritable())
            WriteFault();
        // Encode straight into the buffer's memory.
        const qint64 pos = buf->pos();
        QByteArray& ba = buf->buffer();
        if (ba.size() < pos + size) {
            const qsizetype old = ba.size();
            ba.resize(qsizetype(pos + size)); // a memory stream grows to exactly what is written
            AdviseLargeBuffer(ba.data() + old, pos + size - old);
        }
        (void)preAlloc;
        encode(ba.data() + pos);
        buf->seek(pos + size);
        return;
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    AdviseLargeBuffer(bytes.data(), size);
    encode(bytes.data());
    if (preAlloc) {
        if (auto* f = qobject_cast<QFileDevice*>(&s)) {
            const qint64 pos = f->pos();
            if (f->size() < pos + size) {
                f->resize(pos + size);
                f->seek(pos);
            }
        }
    }
    if (s.write(bytes) != size)
        WriteFault();
}

// Runs decode over the bytes from the stream's position to its end and moves the position
// past what decode consumed. A memory stream is decoded in place, a file (any device that
// seeks) through a ReadWindow, any other device from all it gives.
template <class DecodeFn>
auto ReadEncoded(QIODevice& s, DecodeFn decode)
{
    if (!s.isReadable())
        ReadFault();
    const qint64 pos = s.pos();
    TextPool texts;
    auto* buf = qobject_cast<QBuffer*>(&s);
    if (!buf && !s.isSequential()) {
        ReadWindow window(s, std::max<qint64>(0, s.size() - pos));
        Reader r{nullptr, nullptr, &texts, &window};
        window.Fill(r, 0);
        texts.Expect(r.Present());
        struct Restore
        {
            QIODevice& s;
            qint64 pos;
            Reader& r;
            ~Restore() { s.seek(pos + r.window->Taken() - (r.end - r.p)); }
        } restore{s, pos, r};
        return decode(r);
    }
    QByteArray owned;
    const char* data;
    qint64 len;
    if (buf) {
        const QByteArray& ba = buf->data();
        data = ba.constData() + std::min<qint64>(pos, ba.size());
        len = std::max<qint64>(0, ba.size() - pos);
    } else {
        owned = s.readAll();
        data = owned.constData();
        len = owned.size();
    }
    Reader r{data, data + len, &texts};
    texts.Expect(r.Left());
    struct Restore
    {
        QIODevice& s;
        qint64 pos;
        Reader& r;
        const char* start;
        ~Restore() { s.seek(pos + (r.p - start)); }
    } restore{s, pos, r, data};
    return decode(r);
}

// Reads a stream's value: a large one in parts where it can be, any other with room in the
// heap opened ahead (the parts' threads take room in heaps of their own).
void ReadTop(Reader& r, void* v, const TTypeInfo* ti, Opts o)
{
    o.inParts = ReadInParts(r, ti);
    std::optional<HeapRoom> room;
    if (!o.inParts) {
        room.emplace(r.Present());
        r.room = &*room;
    }
    struct EndRoom
    {
        Reader& r;
        ~EndRoom() { r.room = nullptr; }
    } endRoom{r};
    ReadValue(r, v, ti, o);
}

} // namespace

void QueltDynamicDetail::SetReadInParts(const TReadInParts& Limits)
{
    ReadInPartsLimits() = Limits;
}

int QueltDynamicDetail::ArraysReadInParts()
{
    return g_arraysReadInParts;
}

// ---------------------------------------------------------------------------------------

qint32 TQueltDynamic::GetSizeNH(const void* ADynamicType, const TTypeInfo* ATypeInfo, TQueltDynamicOptions AOptions)
{
    return CheckedSize(SizeOf(ADynamicType, ATypeInfo, Opts(AOptions)));
}

qint32 TQueltDynamic::GetSize(const void* ADynamicType, const TTypeInfo* ATypeInfo, TQueltDynamicOptions AOptions)
{
    return GetSizeNH(ADynamicType, ATypeInfo, AOptions) + 4;
}

static quint8 OptionByte(TQueltDynamicOptions o)
{
    quint8 b = cQUELTDYNAMIC_STREAM_CFG_UNICODE;
    if (o.Contains(qdoUTF16ToUTF8))
        b |= cQUELTDYNAMIC_STREAM_CFG_UTF8;
    if (o.Contains(qdoLimitToWordSize))
        b |= cQUELTDYNAMIC_STREAM_CFG_WORDSIZE;
    if (o.Contains(qdoAnsiStringCodePage))
        b |= cQUELTDYNAMIC_STREAM_CFG_CODEPAGE;
    if (o.Contains(qdoCPUArchCompatibility))
        b |= cQUELTDYNAMIC_STREAM_CFG_CPUARCH;
    return b;
}

void TQueltDynamic::WriteTo(QIODevice& AStream, const void* ADynamicType, const TTypeInfo* ATypeInfo,
    quint16 AVersion, TQueltDynamicOptions AOptions, bool APreAllocSize)
{
    SplitPlan plan;
    Opts o(AOptions);
    o.split = &plan;
    const qint64 size = qint64(CheckedSize(SizeOf(ADynamicType, ATypeInfo, o))) + 4;
    const quint8 header[4] = {cQUELTDYNAMIC_STREAM_VERSION_v1, OptionByte(AOptions), quint8(AVersion & 0xFF),
        quint8(AVersion >> 8)};
    WriteEncoded(AStream, size, APreAllocSize,
        [&](char* dst) { Encode(dst, size, ADynamicType, ATypeInfo, o, header); });
}

void TQueltDynamic::WriteToNH(QIODevice& AStream, const void* ADynamicType, const TTypeInfo* ATypeInfo,
    TQueltDynamicOptions AOptions)
{
    SplitPlan plan;
    Opts o(AOptions);
    o.split = &plan;
    const qint64 size = CheckedSize(SizeOf(ADynamicType, ATypeInfo, o));
    WriteEncoded(AStream, size, false, [&](char* dst) { Encode(dst, size, ADynamicType, ATypeInfo, o, nullptr); });
}

bool TQueltDynamic::ReadFrom(QIODevice& AStream, void* ADynamicType, const TTypeInfo* ATypeInfo, quint16 AVersion,
    bool AForceCPUArchCompatibilityOnStreamV1)
{
    return ReadEncoded(AStream, [&](Reader& r) {
        const char* start = r.p;
        quint8 h[4];
        r.Bytes(h, 4);
        const quint16 version = quint16(h[2] | (h[3] << 8));
        if (version != AVersion || h[0] != cQUELTDYNAMIC_STREAM_VERSION_v1) {
            r.p = start; // back to the header for the caller's next try
            return false;
        }
        TQueltDynamicOptions o;
        if (h[1] & cQUELTDYNAMIC_STREAM_CFG_UTF8)
            o.Include(qdoUTF16ToUTF8);
        if (h[1] & cQUELTDYNAMIC_STREAM_CFG_WORDSIZE)
            o.Include(qdoLimitToWordSize);
        if (h[1] & cQUELTDYNAMIC_STREAM_CFG_CODEPAGE)
            o.Include(qdoAnsiStringCodePage);
        if ((h[1] & cQUELTDYNAMIC_STREAM_CFG_CPUARCH) || AForceCPUArchCompatibilityOnStreamV1)
            o.Include(qdoCPUArchCompatibility);
        ReadTop(r, ADynamicType, ATypeInfo, Opts(o));
        return true;
    });
}

void TQueltDynamic::ReadFromNH(QIODevice& AStream, void* ADynamicType, const TTypeInfo* ATypeInfo,
    TQueltDynamicOptions AOptions)
{
    ReadEncoded(AStream, [&](Reader& r) {
        ReadTop(r, ADynamicType, ATypeInfo, Opts(AOptions));
        return true;
    });
}

bool TQueltDynamic::Compare(const void* ADynamicType1, const void* ADynamicType2, const TTypeInfo* ATypeInfo)
{
    return CompareValue(ADynamicType1, ADynamicType2, ATypeInfo);
}

void OpenFileForDecoding(QFile& File)
{
    // Unbuffered: the decode reads in large pieces into its own window.
    if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(File.fileName(), File.errorString()));
}

bool QueltDynBinLoad(const QString& FileName, void* ADynamicType, const TTypeInfo* ATypeInfo, quint16 Version)
{
    try {
        if (!QFileInfo(FileName).isFile())
            return false;
        QFile f(FileName);
        OpenFileForDecoding(f);
        return TQueltDynamic::ReadFrom(f, ADynamicType, ATypeInfo, Version, false);
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
}
