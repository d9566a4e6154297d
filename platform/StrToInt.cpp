/*
 * Turns text into a 32-bit integer in one left-to-right pass over blanks, sign, base prefix and
 * digits, giving up with the caller's default at the first thing that does not fit.
 */
#include "platform/StrToInt.h"

#include <cstdint>

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

qint32 StrToIntDef(const QString& Text, qint32 Default)
{
    qsizetype p = 0;
    while (p < Text.size() && (Text.at(p) == QLatin1Char(' ') || Text.at(p) == QLatin1Char('\t'))) ++p;
    bool negative = false;
    if (p < Text.size() && (Text.at(p) == QLatin1Char('+') || Text.at(p) == QLatin1Char('-'))) {
        negative = Text.at(p) == QLatin1Char('-');
        ++p;
    }
    int base = 10;
    if (p < Text.size() && Text.at(p) == QLatin1Char('$')) {
        base = 16;
        ++p;
    } else if (p + 1 < Text.size() && Text.at(p) == QLatin1Char('0') && (Text.at(p + 1) == QLatin1Char('x') || Text.at(p + 1) == QLatin1Char('X'))) {
        base = 16;
        p += 2;
    }
    // A sign or prefix with no digit after it, such as "-" or "$", ends here, as does empty text.
    if (p >= Text.size()) return Default;
    qint64 value = 0;
    for (; p < Text.size(); ++p) {
        const int d = HexDigitValue(Text.at(p).toUpper());
        if (d < 0 || d >= base) return Default;
        value = value * base + d;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > qint64(0xFFFFFFFF)) return Default;
    }
    if (base == 10) {
        // Negated in 64 bits before the range test, so "-2147483648" is accepted while
        // "2147483648" gives Default.
        if (negative) value = -value;
        if (value < INT32_MIN || value > INT32_MAX) return Default;
        return qint32(value);
    }
    // Hexadecimal texts fill the 32 bits (as "$FFFFFFFF" is -1).
    const qint32 bits = qint32(quint32(value));
    return negative ? -bits : bits;
}
