#pragma once
// Record streams: the one binary serialization of the system's databases, snapshots and
// controller payloads. A stream holds one value (a record or a dynamic array) behind a
// 4-byte header: format byte 1, option bits, 16-bit type version (little-endian).
//
// The encoding follows the stored 32-bit little-endian image of the type: plain members
// are written at their image offsets, gap bytes as zeros, and every string or dynamic array
// is replaced in place by its length-prefixed encoding. Types are described by explicit
// descriptors (TTypeInfo) that map the members of our C++ structs to that image; no C++
// object memory is ever copied to the stream as a whole.
#include "shared/TGX_Enum.h"
#include "platform/Exceptions.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class QFile;

// ---------------------------------------------------------------------------------------
// Header and options

inline constexpr quint8 cQUELTDYNAMIC_STREAM_VERSION_v1 = 1;
inline constexpr quint8 cQUELTDYNAMIC_STREAM_CFG_UNICODE = 0x01;
inline constexpr quint8 cQUELTDYNAMIC_STREAM_CFG_UTF8 = 0x02;
inline constexpr quint8 cQUELTDYNAMIC_STREAM_CFG_WORDSIZE = 0x04;
inline constexpr quint8 cQUELTDYNAMIC_STREAM_CFG_CODEPAGE = 0x08;
inline constexpr quint8 cQUELTDYNAMIC_STREAM_CFG_CPUARCH = 0x10;

struct TQueltDynamicHeader
{
    quint8 StreamVersion = cQUELTDYNAMIC_STREAM_VERSION_v1;
    quint8 Config = cQUELTDYNAMIC_STREAM_CFG_UNICODE;
    quint16 TypeVersion = 0;
};

enum TQueltDynamicOption : std::uint8_t {
    qdoAnsiStringCodePage,
    qdoUTF16ToUTF8,
    qdoLimitToWordSize,
    qdoCPUArchCompatibility
};
template <>
struct TEnumInfo<TQueltDynamicOption>
{
    static constexpr std::array<const char*, 4> Names = {"qdoAnsiStringCodePage", "qdoUTF16ToUTF8",
        "qdoLimitToWordSize", "qdoCPUArchCompatibility"};
};
using TQueltDynamicOptions = TEnumSet<TQueltDynamicOption>;

// ---------------------------------------------------------------------------------------
// Faults

TGX_DECLARE_EXCEPTION(EQueltDynamic, Exception)
TGX_DECLARE_EXCEPTION(EQueltDynamicLimit, EQueltDynamic)
TGX_DECLARE_EXCEPTION(EQueltDynamicWordLimit, EQueltDynamicLimit)

// ---------------------------------------------------------------------------------------
// Type descriptors

// Kinds of stored members, in the order of the run-time library's type kinds.
enum TTypeKind : std::uint8_t {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure,
    tkMRecord
};
template <>
struct TEnumInfo<TTypeKind>
{
    static constexpr std::array<const char*, 23> Names = {
        "tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString",
        "tkSet", "tkClass", "tkMethod", "tkWChar", "tkLString", "tkWString",
        "tkVariant", "tkArray", "tkRecord", "tkInterface", "tkInt64", "tkDynArray",
        "tkUString", "tkClassRef", "tkPointer", "tkProcedure", "tkMRecord"};
};

// A member of a managed kind the encoding does not know.
class EQueltDynamicInvalidType : public EQueltDynamic
{
public:
    explicit EQueltDynamicInvalidType(TTypeKind kind);
    QString ClassName() const override { return QStringLiteral("EQueltDynamicInvalidType"); }
    TTypeKind TypeKind() const { return FTypeKind; }

private:
    TTypeKind FTypeKind;
};

struct TTypeInfo;

// One member of a record: its place in the stored image and in our C++ struct.
struct TFieldInfo
{
    const TTypeInfo* TypeInfo = nullptr;
    qint32 Offset = 0;       // offset in the stored image
    qint32 NativeOffset = 0; // offset of the C++ member
    qint32 GapBefore = 0;    // zero bytes between the previous member's end and Offset
};

// Reads and resizes one dynamic array (a QList<T>) of our structs.
struct TDynArrayOps
{
    qsizetype (*Length)(const void* list) = nullptr;
    void (*SetLength)(void* list, qsizetype count) = nullptr;
    void* (*Data)(void* list) = nullptr; // detaches
    const void* (*CData)(const void* list) = nullptr;
    // Room for n elements of a list, none made yet: a handle of the room, and first the place
    // of its first element.
    void* (*Room)(qsizetype n, void*& first) = nullptr;
    // Makes n default elements at first, in a room.
    void (*Make)(void* first, qsizetype n) = nullptr;
    // The list (empty) takes the room with its first n elements, all made; the handle ends.
    void (*TakeMade)(void* room, void* list, qsizetype n) = nullptr;
};

// The descriptor of one stored type.
//   plain kinds (tkInteger, tkEnumeration, tkFloat, tkSet, tkInt64, tkChar, tkWChar):
//       Size bytes copied between the image and a C++ member of the same size
//   Boolean: tkEnumeration with IsBoolean; one byte 0 or 1, any non-zero byte reads as true
//   tkClass: a 4-byte object-reference slot; zeros written, skipped on read
//   tkUString / tkWString: a QString member (4-byte slot)
//   tkDynArray: a QList member (4-byte slot) of elType elements
//   tkRecord: Fields (every member we hold, ascending offsets), TailGap zeros to Size
//   tkArray: ElCount elements of elType (C++ std::array or C array)
struct TTypeInfo
{
    TTypeKind Kind = tkUnknown;
    const char* Name = "";
    qint32 Size = 0;       // bytes in the stored image (4 for strings and dynamic arrays)
    qint32 Align = 1;      // alignment in the stored image
    qint32 NativeSize = 0; // sizeof the C++ type
    bool IsBoolean = false;
    bool HasManaged = false; // holds a string or dynamic array somewhere
    // tkRecord (TFieldTable)
    std::vector<TFieldInfo> Fields;
    qint32 TailGap = 0;
    // tkDynArray (TDynArrayTypeInfo) and tkArray
    const TTypeInfo* elType = nullptr;
    qint32 elSize = 0;  // image size of one element
    qint32 ElCount = 0; // tkArray
    TDynArrayOps Ops;   // tkDynArray
    // Smallest encoded size of one value, with 4-byte and with 2-byte count fields; bounds
    // every count read from a stream before anything is allocated.
    qint64 MinEncoded4 = 0;
    qint64 MinEncoded2 = 0;
};

// The record and dynamic-array views of a descriptor (Size/Fields, elSize/elType).
using TFieldTable = TTypeInfo;
using TDynArrayTypeInfo = TTypeInfo;

// Descriptor of a C++ type: scalars, QString, QList<T> and std::array<T, N> are known here;
// records specialise TQDType<R> (see TGX_TypeDescriptors.h).
template <class T, class Enable = void>
struct TQDType;

namespace QueltDynamicDetail {
const TTypeInfo* PlainInfo(TTypeKind kind, const char* name, int size, bool isBoolean = false);
const TTypeInfo* StringInfo();
// Completes and validates a descriptor (kept for the whole run).
const TTypeInfo* Finish(TTypeInfo* info);
TTypeInfo* NewInfo();

// The large arrays of a large stream (a library's titles) are read in parts on several
// threads: a walk over the lengths finds where each part starts, and the parts are decoded
// side by side into lists of their own, joined in order. FromBytes: the smallest stream read
// so; Threads: the most threads used (0: the cores the process may run on; 1: never in parts);
// PartBytes: about how many encoded bytes make one part.
struct TReadInParts
{
    qint64 FromBytes = qint64(8) << 20;
    int Threads = 0;
    qint64 PartBytes = qint64(256) << 10;
};
// Tests: set before any read runs.
void SetReadInParts(const TReadInParts& Limits);
// The arrays read in parts since the program started.
int ArraysReadInParts();
} // namespace QueltDynamicDetail

template <>
struct TQDType<bool>
{
    static const TTypeInfo* Get() { return QueltDynamicDetail::PlainInfo(tkEnumeration, "Boolean", 1, true); }
};
template <class T>
struct TQDType<T, std::enable_if_t<std::is_enum_v<T>>>
{
    static const TTypeInfo* Get()
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "stored enumerations are 1, 2 or 4 bytes");
        return QueltDynamicDetail::PlainInfo(tkEnumeration, "Enumeration", sizeof(T));
    }
};
template <class T>
struct TQDType<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static const TTypeInfo* Get()
    {
        return QueltDynamicDetail::PlainInfo(sizeof(T) == 8 ? tkInt64 : tkInteger, "Integer", sizeof(T));
    }
};
template <class T>
struct TQDType<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    static const TTypeInfo* Get() { return QueltDynamicDetail::PlainInfo(tkFloat, "Float", sizeof(T)); }
};
template <>
struct TQDType<QString>
{
    static const TTypeInfo* Get() { return QueltDynamicDetail::StringInfo(); }
};

template <class T>
struct TQDListOps
{
    static qsizetype Length(const void* l) { return static_cast<const QList<T>*>(l)->size(); }
    // A list read from a stream gets exactly its length: growing an empty list would round its
    // block up to a power of two (up to twice the memory for every list of a library).
    static void SetLength(void* l, qsizetype n)
    {
        auto* list = static_cast<QList<T>*>(l);
        if (n > list->capacity())
            list->reserve(n);
        list->resize(n);
    }
    static void* Data(void* l) { return static_cast<QList<T>*>(l)->data(); }
    static const void* CData(const void* l) { return static_cast<const QList<T>*>(l)->constData(); }
    // (the room is reserved as a list's reserve() reserves it)
    static void* Room(qsizetype n, void*& first)
    {
        auto* room = new QArrayDataPointer<T>(QTypedArrayData<T>::allocate(n));
        if (room->d_ptr())
            (*room)->setFlag(QArrayData::CapacityReserved);
        first = room->data();
        return room;
    }
    static void Make(void* first, qsizetype n) { std::uninitialized_value_construct_n(static_cast<T*>(first), n); }
    static void TakeMade(void* room, void* l, qsizetype n)
    {
        std::unique_ptr<QArrayDataPointer<T>> taken(static_cast<QArrayDataPointer<T>*>(room));
        taken->size = n;
        *static_cast<QList<T>*>(l) = QList<T>(std::move(*taken));
    }
};

template <class T>
struct TQDType<QList<T>>
{
    static const TTypeInfo* Get()
    {
        static const TTypeInfo* info = [] {
            TTypeInfo* ti = QueltDynamicDetail::NewInfo();
            ti->Kind = tkDynArray;
            ti->Name = "DynArray";
            ti->NativeSize = sizeof(QList<T>);
            ti->elType = TQDType<T>::Get();
            ti->Ops = {&TQDListOps<T>::Length, &TQDListOps<T>::SetLength, &TQDListOps<T>::Data, &TQDListOps<T>::CData,
                &TQDListOps<T>::Room, &TQDListOps<T>::Make, &TQDListOps<T>::TakeMade};
            return QueltDynamicDetail::Finish(ti);
        }();
        return info;
    }
};

template <class T, std::size_t N>
struct TQDType<std::array<T, N>>
{
    static const TTypeInfo* Get()
    {
        static const TTypeInfo* info = [] {
            TTypeInfo* ti = QueltDynamicDetail::NewInfo();
            ti->Kind = tkArray;
            ti->Name = "Array";
            ti->NativeSize = sizeof(std::array<T, N>);
            ti->elType = TQDType<T>::Get();
            ti->ElCount = static_cast<qint32>(N);
            return QueltDynamicDetail::Finish(ti);
        }();
        return info;
    }
};

template <class T>
const TTypeInfo* TypeInfo()
{
    return TQDType<T>::Get();
}

// Builds the descriptor of a record R from its stored layout:
//   TRecordInfoBuilder<tActor>("tActor", 12).Field(&tActor::Actor, 0)...Build()
// Members must be given in ascending image offsets; image bytes no member covers are zeros.
template <class R>
class TRecordInfoBuilder
{
public:
    TRecordInfoBuilder(const char* name, qint32 imageSize) : info_(QueltDynamicDetail::NewInfo())
    {
        info_->Kind = tkRecord;
        info_->Name = name;
        info_->Size = imageSize;
        info_->NativeSize = sizeof(R);
    }
    template <class M>
    TRecordInfoBuilder& Field(M R::*member, qint32 offset, const TTypeInfo* typeInfo = TQDType<M>::Get())
    {
        TFieldInfo f;
        f.TypeInfo = typeInfo;
        f.Offset = offset;
        f.NativeOffset = static_cast<qint32>(reinterpret_cast<const char*>(&(probe_.*member)) -
            reinterpret_cast<const char*>(&probe_));
        info_->Fields.push_back(f);
        return *this;
    }
    // A 4-byte object-reference slot held in a pointer member.
    template <class M>
    TRecordInfoBuilder& Reference(M* R::*member, qint32 offset)
    {
        return Field(member, offset, QueltDynamicDetail::PlainInfo(tkClass, "Class", 4));
    }
    const TTypeInfo* Build() { return QueltDynamicDetail::Finish(info_); }

private:
    TTypeInfo* info_;
    R probe_{};
};

// ---------------------------------------------------------------------------------------
// The serializer (class operations only)

class TQueltDynamic
{
public:
    TQueltDynamic() = delete;

    // Writes header and body at the stream's position. With APreAllocSize the stream is
    // grown to its final size first.
    static void WriteTo(QIODevice& AStream, const void* ADynamicType, const TTypeInfo* ATypeInfo, quint16 AVersion,
        TQueltDynamicOptions AOptions = {}, bool APreAllocSize = true);
    // Reads and checks the header: False (stream back at the header, target untouched) when
    // the version differs or the format byte is not 1; else reads the body and returns True.
    static bool ReadFrom(QIODevice& AStream, void* ADynamicType, const TTypeInfo* ATypeInfo, quint16 AVersion,
        bool AForceCPUArchCompatibilityOnStreamV1 = false);
    static qint32 GetSize(const void* ADynamicType, const TTypeInfo* ATypeInfo, TQueltDynamicOptions AOptions = {});
    static qint32 GetSizeNH(const void* ADynamicType, const TTypeInfo* ATypeInfo, TQueltDynamicOptions AOptions = {});
    static void WriteToNH(QIODevice& AStream, const void* ADynamicType, const TTypeInfo* ATypeInfo,
        TQueltDynamicOptions AOptions = {});
    static void ReadFromNH(QIODevice& AStream, void* ADynamicType, const TTypeInfo* ATypeInfo,
        TQueltDynamicOptions AOptions = {});
    static bool Compare(const void* ADynamicType1, const void* ADynamicType2, const TTypeInfo* ATypeInfo);

    // The same with the value given by reference.
    template <class T>
    requires(!std::is_pointer_v<T>) static void WriteTo(QIODevice& s, const T& v, const TTypeInfo* ti, quint16 ver, TQueltDynamicOptions o = {},
        bool pre = true)
    {
        WriteTo(s, static_cast<const void*>(&v), ti, ver, o, pre);
    }
    template <class T>
    requires(!std::is_pointer_v<T>) static bool ReadFrom(QIODevice& s, T& v, const TTypeInfo* ti, quint16 ver, bool force = false)
    {
        return ReadFrom(s, static_cast<void*>(&v), ti, ver, force);
    }
    template <class T>
    requires(!std::is_pointer_v<T>) static qint32 GetSize(const T& v, const TTypeInfo* ti, TQueltDynamicOptions o = {})
    {
        return GetSize(static_cast<const void*>(&v), ti, o);
    }
    template <class T>
    requires(!std::is_pointer_v<T>) static qint32 GetSizeNH(const T& v, const TTypeInfo* ti, TQueltDynamicOptions o = {})
    {
        return GetSizeNH(static_cast<const void*>(&v), ti, o);
    }
    template <class T>
    requires(!std::is_pointer_v<T>) static void WriteToNH(QIODevice& s, const T& v, const TTypeInfo* ti, TQueltDynamicOptions o = {})
    {
        WriteToNH(s, static_cast<const void*>(&v), ti, o);
    }
    template <class T>
    requires(!std::is_pointer_v<T>) static void ReadFromNH(QIODevice& s, T& v, const TTypeInfo* ti, TQueltDynamicOptions o = {})
    {
        ReadFromNH(s, static_cast<void*>(&v), ti, o);
    }
    template <class T>
    requires(!std::is_pointer_v<T>) static bool Compare(const T& a, const T& b, const TTypeInfo* ti)
    {
        return Compare(static_cast<const void*>(&a), static_cast<const void*>(&b), ti);
    }
};

// Reads one value of version Version from a file (decoded as it is read, see ReadFrom).
// False when the file is missing, holds another version, or anything fails on the way.
bool QueltDynBinLoad(const QString& FileName, void* ADynamicType, const TTypeInfo* ATypeInfo, quint16 Version);

// Opens a record-stream file (File's name set) for ReadFrom; throws EFOpenError when it
// cannot be opened. ReadFrom decodes a file as it reads it, through a window of a megabyte,
// never holding the whole file; a read that fails raises EReadError and a file that shrinks
// meanwhile decodes as far as it goes (a value cut short raises EReadError).
void OpenFileForDecoding(QFile& File);
template <class T>
requires(!std::is_pointer_v<T>) bool QueltDynBinLoad(const QString& FileName, T& value, const TTypeInfo* ti, quint16 Version)
{
    return QueltDynBinLoad(FileName, static_cast<void*>(&value), ti, Version);
}
