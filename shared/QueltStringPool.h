#pragma once
// Shared copies of repeated short texts while a record stream is decoded.
#include <QString>
#include <QStringView>

#include <vector>

// While one lives, decoding on its thread gives every short string text that repeats one
// shared copy (the values read are the same; a library holds the same genre, country or
// person names thousands of times). Not copyable; one per thread at a time.
class TQueltStringPool
{
public:
    TQueltStringPool();
    ~TQueltStringPool();
    TQueltStringPool(const TQueltStringPool&) = delete;
    TQueltStringPool& operator=(const TQueltStringPool&) = delete;

    // The string of the n code units at p: the pooled copy when the text was seen before.
    QString Get(const QChar* p, qsizetype n);
    // Texts longer than this are not pooled (paths, ids and descriptions seldom repeat).
    static constexpr qsizetype cMaxPooled = 32;

private:
    void Grow();
    std::vector<QString> texts_;
    std::vector<size_t> hashes_;
    size_t used_ = 0;
    TQueltStringPool* previous_ = nullptr;
};
