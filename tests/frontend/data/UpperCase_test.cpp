// Upper case of title IDs: the same text as QString::toUpper and QLocale::toUpper for plain
// ASCII, text with 'i' in the locales that dot it, and text beyond ASCII.
#include "frontend/data/TGX_UpperCase.h"

#include <gtest/gtest.h>

namespace {

const QString kUpperCaseTexts[] = {
    QString(),
    QStringLiteral("{0000ABCD-0000-4000-8000-000000000001}"),
    QStringLiteral("{0000abcd-0000-4000-8000-000000000001}"),
    QStringLiteral("tt0111161"),
    QStringLiteral("Mixed Case 42 ~!@#$%^&*()_+{}|:<>?`-=[]\\;',./"),
    QStringLiteral("id-7"),
    QStringLiteral("DIZI"),
    QStringLiteral("dizi"),
    QString::fromUtf8("stra\u00dfe"),
    QString::fromUtf8("caf\u00e9"),
    QString::fromUtf8("\u03ac\u03bb\u03c6\u03b1"),
    QString::fromUtf8("i\u0307j"),
    QString::fromUtf8("\u00ff"),
    QString::fromUtf8("z\U0001F600a"),
    QStringLiteral("STRASSE"),
    QString::fromUtf8("D\u0130Z\u0130"),
    QStringLiteral("Id-7"),
};
const char* const kUpperCaseLocales[] = {"en_US", "tr_TR", "az_AZ", "de_DE", "el_GR", "lt_LT", "C"};

} // namespace

TEST(UpperCase, SameAsTheFullCaseMappingInEveryLocale)
{
    const auto& texts = kUpperCaseTexts;
    for (const QString& text : texts)
        EXPECT_EQ(UpperCase(text), text.toUpper()) << text.toStdString();
    for (const char* name : kUpperCaseLocales) {
        const QLocale locale(QString::fromLatin1(name));
        for (const QString& text : texts)
            EXPECT_EQ(UpperCase(text, locale), locale.toUpper(text)) << name << ": " << text.toStdString();
    }
}

// Keys are equal exactly when the locale's upper cases are, and equal keys hash alike.
TEST(UpperCase, KeysCompareAndHashByTheLocalesUpperCase)
{
    for (const char* name : kUpperCaseLocales) {
        const QLocale locale(QString::fromLatin1(name));
        for (const QString& a : kUpperCaseTexts)
            for (const QString& b : kUpperCaseTexts) {
                const tUpperKey ka(a, locale), kb(b, locale);
                const bool same = locale.toUpper(a) == locale.toUpper(b);
                EXPECT_EQ(ka == kb, same) << name << ": " << a.toStdString() << " / " << b.toStdString();
                if (same) {
                    EXPECT_EQ(qHash(ka, 7), qHash(kb, 7)) << name << ": " << a.toStdString() << " / " << b.toStdString();
                }
            }
    }
}

// Without a locale, keys are equal exactly when the full case mappings are ("straße" and
// "STRASSE", 'i' and 'I'), and equal keys hash alike.
TEST(UpperCase, KeysWithoutALocaleCompareAndHashByTheFullCaseMapping)
{
    for (const QString& a : kUpperCaseTexts)
        for (const QString& b : kUpperCaseTexts) {
            const tUpperKey ka(a), kb(b);
            const bool same = a.toUpper() == b.toUpper();
            EXPECT_EQ(ka == kb, same) << a.toStdString() << " / " << b.toStdString();
            if (same) {
                EXPECT_EQ(qHash(ka, 7), qHash(kb, 7)) << a.toStdString() << " / " << b.toStdString();
            }
        }
}
