#pragma once
// Decoded cover pictures by file: a file read again unchanged (same path, size and
// modification time) is not decoded again while it stays among the most recently used
// pictures that fit the cache's byte budget. Safe to use from several threads.
#include "platform/GlobalsReset.h"

#include <QImage>
#include <QString>
#include <functional>

class tPictureCache
{
public:
    explicit tPictureCache(qint64 BudgetBytes);
    ~tPictureCache();
    tPictureCache(const tPictureCache&) = delete;
    tPictureCache& operator=(const tPictureCache&) = delete;

    // The picture of the file at Path; Read decodes it when it is not held (a read that throws
    // holds nothing). A picture larger than the whole budget is returned but not held.
    QImage Get(const QString& Path, const std::function<QImage(const QString&)>& Read);
    // The same for one form of the file's picture (a reduced size, say): each Variant is held
    // apart from the others.
    QImage Get(const QString& Path, const QString& Variant, const std::function<QImage(const QString&)>& Read);
    void Clear();
    // Lets go of all but the Count most recently used pictures.
    void KeepNewest(int Count);
    int Count() const;
    qint64 Bytes() const;

private:
    struct tImpl;
    tImpl* d_;
};

// The cache of the cover compositions (64 MB).
tPictureCache& CoverPictureCache();

inline void ResetPictureCacheGlobals() { CoverPictureCache().Clear(); }
inline const tGlobalsResetRegistrar PictureCacheGlobalsRegistrar{ResetPictureCacheGlobals};
