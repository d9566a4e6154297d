#include "frontend/views/common/TGX_PictureCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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
