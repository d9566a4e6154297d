/*
 * Holds decoded pictures in a hash shared between threads, under one mutex, within a byte budget.
 * Get builds a key from the file's present state, answers from the hash when it can, and otherwise
 * decodes, stores the result and lets Evict drop the least recently used entries. Clock, raised on
 * every hit and insert, gives each use its own number, so LastUse orders the entries by age. Bytes
 * must change with each insert and erase, as Evict relies on it to know when to stop.
 */
#include "frontend/views/common/TGX_PictureCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <functional>

struct tPictureCache::tImpl
{
    struct tEntry
    {
        QImage Picture;
        quint64 LastUse = 0;
    };
    mutable QMutex Lock;
    QHash<QString, tEntry> Entries;
    qint64 Budget = 0, Bytes = 0;
    quint64 Clock = 0;

    // Runs with Lock held by the caller. The entry just inserted has the highest LastUse and fits
    // the budget alone, so older ones go first and it stays.
    void Evict()
    {
        while (Bytes > Budget && !Entries.isEmpty()) {
            auto oldest = Entries.begin();
            for (auto it = Entries.begin(); it != Entries.end(); ++it)
                if (it->LastUse < oldest->LastUse)
                    oldest = it;
            Bytes -= oldest->Picture.sizeInBytes();
            Entries.erase(oldest);
        }
    }
};

tPictureCache::tPictureCache(qint64 BudgetBytes) : d_(new tImpl) { d_->Budget = BudgetBytes; }

tPictureCache::~tPictureCache() { delete d_; }

QImage tPictureCache::Get(const QString& Path, const std::function<QImage(const QString&)>& Read)
{
    return Get(Path, QString(), Read);
}

QImage tPictureCache::Get(const QString& Path, const QString& Variant,
    const std::function<QImage(const QString&)>& Read)
{
    const QFileInfo info(Path);
    // The file as it is now: a rewritten file has another size or time and is read again.
    const QString key = Path + QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n') +
        QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n') + Variant;
    {
        QMutexLocker l(&d_->Lock);
        auto it = d_->Entries.find(key);
        if (it != d_->Entries.end()) {
            it->LastUse = ++d_->Clock;
            return it->Picture;
        }
    }
    // Decoding runs outside the lock, so other threads can use the cache meanwhile. Two of them
    // may decode the same file at once; the second then finds the key present and leaves Bytes
    // alone.
    const QImage picture = Read(Path);
    if (!info.exists() || picture.sizeInBytes() > d_->Budget)
        return picture;
    QMutexLocker l(&d_->Lock);
    if (!d_->Entries.contains(key)) {
        d_->Entries.insert(key, {picture, ++d_->Clock});
        d_->Bytes += picture.sizeInBytes();
        d_->Evict();
    }
    return picture;
}

void tPictureCache::Clear()
{
    QMutexLocker l(&d_->Lock);
    d_->Entries.clear();
    d_->Bytes = 0;
}

void tPictureCache::KeepNewest(int Count)
{
    QMutexLocker l(&d_->Lock);
    if (d_->Entries.size() <= std::max(Count, 0))
        return;
    if (Count <= 0) {
        d_->Entries.clear();
        d_->Bytes = 0;
        return;
    }
    // The use of the Count-th newest picture: everything used before it goes.
    QList<quint64> uses;
    uses.reserve(d_->Entries.size());
    for (const tImpl::tEntry& e : std::as_const(d_->Entries))
        uses.append(e.LastUse);
    // Only the element at Count - 1 needs its sorted place. With uses 5, 9, 2, 7 and a Count of 2
    // it is 7, so 5 and 2 go.
    std::nth_element(uses.begin(), uses.begin() + (Count - 1), uses.end(), std::greater<>());
    const quint64 oldestKept = uses.at(Count - 1);
    for (auto it = d_->Entries.begin(); it != d_->Entries.end();) {
        if (it->LastUse < oldestKept) {
            d_->Bytes -= it->Picture.sizeInBytes();
            it = d_->Entries.erase(it);
        } else {
            ++it;
        }
    }
}

int tPictureCache::Count() const
{
    QMutexLocker l(&d_->Lock);
    return int(d_->Entries.size());
}

qint64 tPictureCache::Bytes() const
{
    QMutexLocker l(&d_->Lock);
    return d_->Bytes;
}

tPictureCache& CoverPictureCache()
{
    static tPictureCache cache(64LL * 1024 * 1024);
    return cache;
}
