#pragma once
// Helpers shared by the units of the My Movies document parser (not for other callers).
#include "shared/TGX_Types_Shared.h"
#include "library/MyMoviesXML.h"
#include "library/TGX_LibraryContext.h"
#include "shared/TGX_XMLTree.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <mutex>

namespace MMXML {

// Calls f(name, value) for every attribute of an element (a DOM element's in the order of its
// attribute map, a tree element's in document order).
template <class F>
void ForEachAttribute(const QDomElement& e, F f)
{
    const QDomNamedNodeMap attrs = e.attributes();
    for (int k = 0; k < attrs.count(); ++k) {
        const QDomAttr a = attrs.item(k).toAttr();
        f(a.name(), a.value());
    }
}

template <class F>
void ForEachAttribute(const tXMLNode& e, F f)
{
    for (int k = 0; k < e.attributeCount(); ++k) f(e.attributeName(k).toString(), e.attributeValue(k).toString());
}

// Windows path pieces (the separators are "\", and for paths of the local form also "/";
// ":" ends a drive).
QString ExtractFileName(const QString& path);
QString ExtractFilePath(const QString& path); // with its trailing separator
QString ExtractFileExt(const QString& path);  // with the dot; "" when none
QString ExcludeTrailingBackslash(const QString& path);

// A disc kept as a folder (DVD, Blu-ray or HD DVD folder).
inline bool IsFolderKind(tContainers c) { return c == ctDVDFolder || c == ctBRFolder || c == ctHDDVDFolder; }
// The last path element, a trailing separator ignored.
QString LastPathElement(const QString& path);
// A location in the form locations are compared in: lower case, "/" read as "\" (a
// library folder may be configured as a local path or a Windows one, and a document may
// write either).
QString LocationKey(const QString& path);
// Left-padded with "0" to width, then cut to its last width characters.
QString PadCut(int value, int width);

// The folder disc (disc entry D of folder I of Ctx.Directories) and the folder; null when
// the indexes do not name one.
tDirectoryRec* Folder(tLibraryContext& Ctx, int I);
tDirDiscInfo* FolderDisc(tLibraryContext& Ctx, int I, int D);

// True when path (library form) lies inside the scanned folder I: the only place where
// flag and marker files are created or deleted.
bool InsideScannedFolder(tLibraryContext& Ctx, const QString& path, int I);
// Deletes a file given in library form (found without regard to case); false when it was
// not there or could not be deleted.
bool DeleteLibraryFile(const QString& path);
// Creates an empty file in library form; false on failure.
bool CreateEmptyLibraryFile(const QString& path);
bool LibraryFileExists(const QString& path);
// Whether the file dir\sub\file exists, each of sub and file found without regard to case
// (dir in library form, an existing folder).
bool LibraryFileExistsBelow(const QString& dir, const QString& sub, const QString& file);

// Answers of LibraryFileExistsBelow found ahead (by any thread); while a ScopedFileProbes
// lives, LibraryFileExistsBelow on its thread takes a known answer instead of asking the disk.
class FileProbes
{
public:
    void Put(const QString& dir, const QString& sub, const QString& file, bool exists);
    // False when the answer is not known (exists is left alone).
    bool Get(const QString& dir, const QString& sub, const QString& file, bool& exists) const;

private:
    mutable std::mutex lock_;
    QHash<QString, bool> known_;
};
class ScopedFileProbes
{
public:
    explicit ScopedFileProbes(const FileProbes& probes);
    ~ScopedFileProbes();
    ScopedFileProbes(const ScopedFileProbes&) = delete;
    ScopedFileProbes& operator=(const ScopedFileProbes&) = delete;

private:
    const FileProbes* outer_;
};

// Debug line to the main debug log (only while debug logging is on).
void Debug(const QString& line);

// The first title of Ctx.MovieDB whose ID equals id exactly; -1 when none. While an import
// runs on this thread it asks the import's index of the library, otherwise it walks the
// library.
int FirstTitleWithID(tLibraryContext& Ctx, const QString& id);
// ScopedTitleLookup (MyMoviesXML.h) lets it ask an index the caller keeps.

// While one is alive on a thread, the series parents a title document notes on that thread
// into this list are found through an index of their IDs instead of a walk over the list
// (which only grows by those notes meanwhile).
class ScopedSeriesParentIndex
{
public:
    explicit ScopedSeriesParentIndex(const QList<tTitle>& parents);
    ~ScopedSeriesParentIndex();
    ScopedSeriesParentIndex(const ScopedSeriesParentIndex&) = delete;
    ScopedSeriesParentIndex& operator=(const ScopedSeriesParentIndex&) = delete;

    // Whether a parent with exactly this ID is in the list.
    bool Listed(const QString& id);
    bool Indexes(const QList<tTitle>& parents) const { return &parents_ == &parents; }

private:
    const QList<tTitle>& parents_;
    qsizetype indexed_ = 0;
    QSet<QString> ids_;
    ScopedSeriesParentIndex* outer_;
};
// Whether parents holds a parent with exactly this ID (through the thread's index for it).
bool SeriesParentListed(const QList<tTitle>& parents, const QString& id);

} // namespace MMXML
