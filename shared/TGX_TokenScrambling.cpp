/*
 * Scrambles a text into hexadecimal digits and back by running the same key chain over the bytes
 * in order. Both directions advance the key from the scrambled byte, which is the one value both
 * have at hand, so they stay in step as long as start key, multiplier and addend are equal.
 * Nothing in the result records these values.
 */
#include "shared/TGX_TokenScrambling.h"
#include "platform/StrToInt.h"
#include <QByteArray>

QString EncryptStr(const QString& WS, quint16 Key)
{
    const quint16 mul = TokenScrambleMultiplier.load(), add = TokenScrambleAddend.load();
    QByteArray bytes = WS.toUtf8();
    for (char& c : bytes) {
        // With Key = 0x0100 the letter "A" (0x41) is XORed with 0x01 and gives 0x40, written "40".
        // With the default settings the next key is (256 + 64) * 52845 + 22719 cut to 16 bits,
        // which is 24831 or 0x60FF, so the next byte is XORed with 0x60.
        const quint8 b = quint8(c) ^ quint8(Key >> 8);
        c = char(b);
        // The sum is cut to 16 bits before the multiplication, and the product is formed unsigned:
        // 65535 * 65535 + 65535 still fits in 32 bits, while a signed int could overflow.
        Key = quint16(quint32(quint16(Key + b)) * mul + add);
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString DecryptStr(const QString& S, quint16 Key)
{
    const quint16 mul = TokenScrambleMultiplier.load(), add = TokenScrambleAddend.load();
    const QString& text = S;
    const qsizetype count = text.size() / 2;
    QByteArray bytes(count, '\0');
    for (qsizetype i = 0; i < count; ++i) {
        const int hi = HexDigitValue(text.at(2 * i)), lo = HexDigitValue(text.at(2 * i + 1));
        // A bad pair still yields a byte, so the bytes after it keep their positions.
        bytes[i] = char(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
    }
    for (char& c : bytes) {
        // The scrambled byte is saved before c is overwritten, because the key must advance from
        // it and not from the plain byte.
        const quint8 t = quint8(c);
        c = char(t ^ quint8(Key >> 8));
        Key = quint16(quint32(quint16(t + Key)) * mul + add);
    }
    // A wrong start key raises no error: it gives a different text, with replacement characters
    // where the bytes are not valid UTF-8.
    return QString::fromUtf8(bytes);
}
