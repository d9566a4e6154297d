#pragma once
// Upper case of title IDs for comparing them: the same text as the full case mapping, with a
// short way for plain ASCII (what IDs mostly are), which needs neither the Unicode tables nor
// the locale's case mapping.
#include <QLocale>
#include <QString>

#include <vector>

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

// The positions of a list by their keys: each key made and hashed once, and the lot in one
// flat table (no allocation per key). Positions with the same key are chained in order.
class tUpperIndex
{
public:
    // keys[i] is the key of position i.
    explicit tUpperIndex(std::vector<tUpperKey> keys);
    // The first position with the key; -1 when there is none.
    int First(const tUpperKey& key) const;
    // The next position after p with p's key; -1 after the last.
    int Next(int p) const { return next_[size_t(p)]; }
    // How many positions have the key.
    int Count(const tUpperKey& key) const;

private:
    std::vector<tUpperKey> keys_;
    std::vector<size_t> hashes_;
    std::vector<int> slots_; // first position of a key + 1; 0: free
    std::vector<int> next_;
    std::vector<int> count_; // per first position: how many have its key
    size_t mask_ = 0;
};
