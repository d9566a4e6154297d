#pragma once
// Name tables and small sets for the one-byte enumerations of the library types.
//   TEnumInfo<E>::Names  the member names in declared order (ordinal 0 first)
//   GetEnumName(v)       the member name; the ordinal as a number when out of range
//   GetEnumValue<E>(s)   the ordinal of the member named s (any letter case), -1 when none
//   TEnumSet<E>          a set of members (at most 64), as a bit mask
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

template <class E>
struct TEnumInfo; // specialised next to each enumeration: static constexpr std::array<const char*, N> Names;

template <class E>
constexpr int EnumCount()
{
    return static_cast<int>(TEnumInfo<E>::Names.size());
}

template <class E>
QString GetEnumName(E value)
{
    const int ord = static_cast<int>(value);
    if (ord >= 0 && ord < EnumCount<E>())
        return QString::fromLatin1(TEnumInfo<E>::Names[ord]);
    return QString::number(ord);
}

template <class E>
int GetEnumValue(const QString& name)
{
    for (int i = 0; i < EnumCount<E>(); ++i)
        if (name.compare(QLatin1String(TEnumInfo<E>::Names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// True when the member name exists; value receives it.
template <class E>
bool TryGetEnumValue(const QString& name, E& value)
{
    const int ord = GetEnumValue<E>(name);
    if (ord < 0)
        return false;
    value = static_cast<E>(ord);
    return true;
}

template <class E>
class TEnumSet
{
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> members)
    {
        for (E m : members)
            Include(m);
    }
    // Every member from lo to hi (ordinals), both included.
    static constexpr TEnumSet Range(E lo, E hi)
    {
        TEnumSet s;
        for (int i = static_cast<int>(lo); i <= static_cast<int>(hi); ++i)
            s.Include(static_cast<E>(i));
        return s;
    }
    constexpr bool Contains(E m) const
    {
        const unsigned ord = static_cast<unsigned>(m);
        return ord < 64 && (bits_ >> ord) & 1u;
    }
    constexpr void Include(E m)
    {
        const unsigned ord = static_cast<unsigned>(m);
        if (ord < 64)
            bits_ |= (std::uint64_t{1} << ord);
    }
    constexpr void Exclude(E m)
    {
        const unsigned ord = static_cast<unsigned>(m);
        if (ord < 64)
            bits_ &= ~(std::uint64_t{1} << ord);
    }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr std::uint64_t Bits() const { return bits_; }
    constexpr TEnumSet operator+(TEnumSet o) const { return FromBits(bits_ | o.bits_); }
    constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr TEnumSet operator*(TEnumSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr bool operator==(const TEnumSet&) const = default;
    static constexpr TEnumSet FromBits(std::uint64_t b)
    {
        TEnumSet s;
        s.bits_ = b;
        return s;
    }

private:
    std::uint64_t bits_ = 0;
};
