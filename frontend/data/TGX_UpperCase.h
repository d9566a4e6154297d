#pragma once
// Upper case of title IDs for comparing them: the same text as the full case mapping, with a
// short way for plain ASCII (what IDs mostly are), which needs neither the Unicode tables nor
// the locale's case mapping.
#include <QLocale>
#include <QString>

// text.toUpper().
QString UpperCase(const QString& text);
// locale.toUpper(text). Every locale upper-cases ASCII other than 'i' the plain way (the
// Turkish and Azerbaijani 'i' becomes a dotted capital).
QString UpperCase(const QString& text, const QLocale& locale);

// A text compared and hashed by UpperCase(text, locale), without making the upper-case copy
// of plain ASCII text (it is upper-cased as it is read).
class tUpperKey
{
public:
    tUpperKey(const QString& text, const QLocale& locale);
    // Compared and hashed by UpperCase(text) (the full case mapping, no locale).
    explicit tUpperKey(const QString& text);
    bool operator==(const tUpperKey& other) const;
    size_t Hash(size_t seed) const;

private:
    QString text_; // the text itself (plain ASCII), or its upper case
    bool ascii_ = false;
};
inline size_t qHash(const tUpperKey& key, size_t seed = 0) { return key.Hash(seed); }
