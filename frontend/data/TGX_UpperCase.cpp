#include "frontend/data/TGX_UpperCase.h"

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
