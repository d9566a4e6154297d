#include "frontend/data/TGX_UpperCase.h"

namespace {

enum class tAsciiCase { Upper, Lower, Other };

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

QString AsciiUpper(const QString& text)
{
    QString upper(text.size(), Qt::Uninitialized);
    const QChar* from = text.constData();
    QChar* to = upper.data();
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = from[k].unicode();
        to[k] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
    }
    return upper;
}

} // namespace

QString UpperCase(const QString& text)
{
    switch (AsciiCase(text, true)) {
    case tAsciiCase::Upper: return text;
    case tAsciiCase::Lower: return AsciiUpper(text);
    default: return text.toUpper();
    }
}

QString UpperCase(const QString& text, const QLocale& locale)
{
    switch (AsciiCase(text, false)) {
    case tAsciiCase::Upper: return text;
    case tAsciiCase::Lower: return AsciiUpper(text);
    default: return locale.toUpper(text);
    }
}
