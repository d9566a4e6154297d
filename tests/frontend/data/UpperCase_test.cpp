// Upper case of title IDs: the same text as QString::toUpper and QLocale::toUpper for plain
// ASCII, text with 'i' in the locales that dot it, and text beyond ASCII.
#include "frontend/data/TGX_UpperCase.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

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

// An index over a list finds, for every key, the positions whose full case mappings match,
// in list order, and counts them; a key not in the list finds nothing.
TEST(UpperCase, IndexFindsEveryPositionWithTheKeyInOrder)
{
    // Every text several times over, so that chains are long and the table wraps.
    std::vector<QString> list;
    for (int round = 0; round < 40; ++round)
        for (const QString& text : kUpperCaseTexts)
            if ((round + int(text.size())) % 3 != 0) list.push_back(text);
    for (int n = 0; n < 300; ++n) list.push_back(QStringLiteral("id-%1").arg(n % 150));
    std::vector<tUpperKey> keys;
    for (const QString& text : list) keys.emplace_back(text);
    const tUpperIndex index(std::move(keys));

    std::vector<QString> probes(std::begin(kUpperCaseTexts), std::end(kUpperCaseTexts));
    probes.push_back(QStringLiteral("ID-149"));
    probes.push_back(QStringLiteral("id-150"));
    probes.push_back(QStringLiteral("not listed"));
    for (const QString& probe : probes) {
        std::vector<int> expected;
        for (int p = 0; p < int(list.size()); ++p)
            if (list[size_t(p)].toUpper() == probe.toUpper()) expected.push_back(p);
        std::vector<int> found;
        for (int p = index.First(tUpperKey(probe)); p >= 0; p = index.Next(p)) found.push_back(p);
        EXPECT_EQ(found, expected) << probe.toStdString();
        EXPECT_EQ(index.Count(tUpperKey(probe)), int(expected.size())) << probe.toStdString();
    }
    const tUpperIndex empty{std::vector<tUpperKey>()};
    EXPECT_EQ(empty.First(tUpperKey(QStringLiteral("x"))), -1);
    EXPECT_EQ(empty.Count(tUpperKey(QString())), 0);
}
