/*
 * Widens each byte to one UTF-16 unit, taking 0x80 to 0x9F from a table and the others by their
 * own number.
 */
#include "platform/Windows1252.h"

namespace {

// The characters of the bytes 0x80 to 0x9F; 0 where the code page defines none.
constexpr char16_t kHigh[32] = {u'\u20AC', 0, u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021', u'\u02C6',
    u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0, u'\u017D', 0, 0, u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022',
    u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0, u'\u017E', u'\u0178'};

} // namespace

QString FromWindows1252(QByteArrayView Bytes)
{
    QString text(Bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : Bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Byte 0x80 takes kHigh[0], the euro sign; 0x81 finds 0 there and stays U+0081, as 0xE9
        // stays U+00E9.
        const char16_t high = u >= 0x80 && u <= 0x9F ? kHigh[u - 0x80] : 0;
        *out++ = QChar(high ? high : char16_t(u));
    }
    return text;
}
