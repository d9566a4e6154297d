#include "frontend/data/TGX_UpperCase.h"

#include <utility>

namespace {

enum class tAsciiCase {
    Upper,
    Lower,
    Other
};

// Upper: plain ASCII without a lower-case letter; Lower: plain ASCII with one (and, when
// dotted is false, without 'i'); Other: anything else.
tAsciiCase AsciiCase(const QString& text, bool dotted)
{
    bool lower = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (!dotted && u == u'i'))
            return tAsciiCase::Other;
        lower = lower || (u >= u'a' && u <= u'z');
    }
    return lower ? tAsciiCase::Lower : tAsciiCase::Upper;
}

char16_t AsciiUpperUnit(char16_t u)
{
    return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
}

QString AsciiUpper(const QString& text)
{
    QString upper(text.size(), Qt::Uninitialized);
    const QChar* from = text.constData();
    QChar* to = upper.data();
    for (qsizetype k = 0; k < text.size(); ++k)
        to[k] = QChar(AsciiUpperUnit(from[k].unicode()));
    return upper;
}

// The upper case of text: plain ASCII the short way, other text through Full.
template <class tFull>
QString Upper(const QString& text, bool dotted, tFull Full)
{
    switch (AsciiCase(text, dotted)) {
    case tAsciiCase::Upper: return text;
    case tAsciiCase::Lower: return AsciiUpper(text);
    default: return Full();
    }
}

} // namespace

QString UpperCase(const QString& text)
{
    return Upper(text, true, [&] { return text.toUpper(); });
}

QString UpperCase(const QString& text, const QLocale& locale)
{
    return Upper(text, false, [&] { return locale.toUpper(text); });
}

// Plain ASCII with lower-case letters is kept as it is and upper-cased as it is read.
tUpperKey::tUpperKey(const QString& text, const QLocale& locale)
{
    ascii_ = AsciiCase(text, false) == tAsciiCase::Lower;
    text_ = ascii_ ? text : UpperCase(text, locale);
}

tUpperKey::tUpperKey(const QString& text)
{
    ascii_ = AsciiCase(text, true) == tAsciiCase::Lower;
    text_ = ascii_ ? text : UpperCase(text);
}

bool tUpperKey::operator==(const tUpperKey& other) const
{
    if (text_.size() != other.text_.size())
        return false;
    if (!ascii_ && !other.ascii_)
        return text_ == other.text_;
    const QChar* a = text_.constData();
    const QChar* b = other.text_.constData();
    for (qsizetype k = 0; k < text_.size(); ++k) {
        const char16_t ua = ascii_ ? AsciiUpperUnit(a[k].unicode()) : a[k].unicode();
        const char16_t ub = other.ascii_ ? AsciiUpperUnit(b[k].unicode()) : b[k].unicode();
        if (ua != ub)
            return false;
    }
    return true;
}

size_t tUpperKey::Hash(size_t seed) const
{
    // FNV-1a over the upper-case code units.
    size_t h = 1469598103934665603ull ^ seed;
    const QChar* p = text_.constData();
    for (qsizetype k = 0; k < text_.size(); ++k) {
        const char16_t u = ascii_ ? AsciiUpperUnit(p[k].unicode()) : p[k].unicode();
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

namespace {

// The slot a hash starts looking at (FNV-1a spreads its high bits better than its low ones).
size_t Spread(size_t h)
{
    return (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull >> 7;
}

} // namespace

tUpperIndex::tUpperIndex(std::vector<tUpperKey> keys) : keys_(std::move(keys))
{
    const size_t n = keys_.size();
    size_t tableSize = 16;
    while (tableSize < 2 * n) tableSize *= 2;
    mask_ = tableSize - 1;
    slots_.assign(tableSize, 0);
    hashes_.resize(n);
    next_.assign(n, -1);
    count_.assign(n, 0);
    std::vector<int> last(n, -1); // per first position: the last one with its key
    for (size_t p = 0; p < n; ++p) {
        const size_t h = keys_[p].Hash(0);
        hashes_[p] = h;
        for (size_t s = Spread(h) & mask_;; s = (s + 1) & mask_) {
            const int at = slots_[s] - 1;
            if (at < 0) {
                slots_[s] = int(p) + 1;
                count_[p] = 1;
                last[p] = int(p);
                break;
            }
            if (hashes_[size_t(at)] == h && keys_[size_t(at)] == keys_[p]) {
                next_[size_t(last[size_t(at)])] = int(p);
                last[size_t(at)] = int(p);
                ++count_[size_t(at)];
                break;
            }
        }
    }
}

int tUpperIndex::First(const tUpperKey& key) const
{
    const size_t h = key.Hash(0);
    for (size_t s = Spread(h) & mask_;; s = (s + 1) & mask_) {
        const int at = slots_[s] - 1;
        if (at < 0) return -1;
        if (hashes_[size_t(at)] == h && keys_[size_t(at)] == key) return at;
    }
}

int tUpperIndex::Count(const tUpperKey& key) const
{
    const int first = First(key);
    return first < 0 ? 0 : count_[size_t(first)];
}
