/*
 * Checks that EncryptStr and DecryptStr undo each other under the same 16-bit key and that the
 * scrambled text keeps its stored form. Text is taken as UTF-8, and each byte becomes two
 * uppercase hexadecimal digits. Both functions depend on two global settings that can be changed
 * at run time, so the test that changes them has to put them back.
 */
#include <gtest/gtest.h>
#include "shared/TGX_TokenScrambling.h"

TEST(TokenScrambling, KnownScrambledForms)
{
    // Stored tokens depend on these exact bytes.
    struct
    {
        const char* text;
        quint16 key;
        const char* scrambled;
    } cases[] = {
        {"Token-123", 0x1F2E, "4B7218BCB5C2971C77"},
        {"A", 0, "41"},
        {"h\xC3\xA9llo", 0xBEEF, "D646C6AF511C"},
        {"", 1234, ""},
    };
    // The first byte out is the first byte in XORed with the key's high byte: for "Token-123",
    // 0x54 ^ 0x1F = 0x4B.
    for (auto& c : cases) {
        EXPECT_EQ(EncryptStr(QString::fromUtf8(c.text), c.key), QString(c.scrambled)) << c.text;
        EXPECT_EQ(DecryptStr(c.scrambled, c.key), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(TokenScrambling, RoundTripsEveryAsciiText)
{
    const QString texts[] = {"", "a", "1//0gLongRefreshToken-_.~", QString(300, 'z'), " spaces and\ttabs ", "\x01\x7F"};
    const quint16 keys[] = {0, 1, 0x7FFF, 0xFFFF, 47011};
    for (const QString& t : texts)
        for (quint16 k : keys) {
            const QString s = EncryptStr(t, k);
            EXPECT_EQ(s.size(), t.toUtf8().size() * 2);
            EXPECT_EQ(s, s.toUpper());
            EXPECT_EQ(DecryptStr(s, k), t) << qPrintable(t) << " key " << k;
            EXPECT_EQ(DecryptStr(s.toLower(), k), t); // digits in either case
        }
}

TEST(TokenScrambling, DecryptEdgeCases)
{
    const QString s = EncryptStr("abc", 99);
    EXPECT_EQ(DecryptStr(s + "F", 99), "abc"); // odd last character ignored
    // A pair that is not hexadecimal reads as 0.
    EXPECT_EQ(DecryptStr("ZZ" + s.mid(2), 99), DecryptStr("00" + s.mid(2), 99));
    EXPECT_NE(DecryptStr(s, 100), "abc"); // another key gives other bytes
}

TEST(TokenScrambling, KeyConstantsAreSettings)
{
    const quint16 mul = TokenScrambleMultiplier, add = TokenScrambleAddend;
    EXPECT_EQ(mul, 52845);
    EXPECT_EQ(add, 22719);
    const QString withDefaults = EncryptStr("secret token", 7);
    // The settings are process-wide. EXPECT checks do not end the test, so the restore below is
    // reached even after a mismatch.
    TokenScrambleMultiplier = 12345;
    TokenScrambleAddend = 6789;
    const QString withOthers = EncryptStr("secret token", 7);
    EXPECT_NE(withOthers, withDefaults);
    EXPECT_EQ(DecryptStr(withOthers, 7), "secret token");
    TokenScrambleMultiplier = mul;
    TokenScrambleAddend = add;
    EXPECT_EQ(EncryptStr("secret token", 7), withDefaults);
}
