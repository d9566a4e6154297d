/*
 * Keeps a hash from case-folded id to positions beside the title list and checks it against the
 * list at each use. FindTitleByID rebuilds it when the list's shape or a found position no longer
 * fits; AppendTitle extends it.
 */
#include "controller/engine/MMAPI_TitleIndex.h"

#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/GlobalsReset.h"

#include <QHash>
#include <QList>

namespace {

struct tIndex
{
    QHash<QString, QList<int>> Positions; // case-folded id -> positions, ascending
    const tTitle* Data = nullptr;
    // No list has this size, so a fresh index fails ShapeHolds even for an empty library and is
    // built at first use.
    qsizetype Size = -1;
    QString FirstID, LastID;
};

tIndex g_index;

void ResetIndex() { g_index = tIndex(); }
const tGlobalsResetRegistrar IndexRegistrar{ResetIndex};

const QList<tTitle>& Titles() { return TGXME.MovieDB.Title; }

void NoteShape()
{
    const QList<tTitle>& titles = Titles();
    g_index.Data = titles.constData();
    g_index.Size = titles.size();
    g_index.FirstID = titles.isEmpty() ? QString() : titles.first().ID;
    g_index.LastID = titles.isEmpty() ? QString() : titles.last().ID;
}

bool ShapeHolds()
{
    const QList<tTitle>& titles = Titles();
    if (g_index.Size != titles.size() || g_index.Data != titles.constData()) return false;
    return titles.isEmpty() || (titles.first().ID == g_index.FirstID && titles.last().ID == g_index.LastID);
}

void Rebuild()
{
    const QList<tTitle>& titles = Titles();
    g_index.Positions.clear();
    g_index.Positions.reserve(titles.size());
    for (int i = 0; i < titles.size(); ++i) g_index.Positions[titles.at(i).ID.toCaseFolded()].append(i);
    NoteShape();
}

// The title at each position has the key (case-folded) it is filed under.
bool Holds(const QList<int>& positions, const QString& key)
{
    const QList<tTitle>& titles = Titles();
    for (const int i : positions)
        if (i >= titles.size() || titles.at(i).ID.toCaseFolded() != key) return false;
    return true;
}

// Ids that differ only in case share a key, so an exact search still compares each candidate. The
// positions ascend, which makes the first match the first in the library.
int Find(const QString& key, const QString& id, bool ignoreCase, bool& stale)
{
    stale = false;
    const auto it = g_index.Positions.constFind(key);
    if (it == g_index.Positions.cend()) return -1;
    if (!Holds(*it, key)) {
        stale = true;
        return -1;
    }
    for (const int i : *it)
        if (ignoreCase || Titles().at(i).ID == id) return i;
    return -1;
}

} // namespace

int FindTitleByID(const QString& Id, bool IgnoreCase)
{
    if (!ShapeHolds()) Rebuild();
    const QString key = Id.toCaseFolded();
    bool stale = false;
    const int i = Find(key, Id, IgnoreCase, stale);
    if (!stale) return i;
    Rebuild();
    return Find(key, Id, IgnoreCase, stale);
}

int AppendTitle(const tTitle& T)
{
    QList<tTitle>& titles = TGXME.MovieDB.Title;
    // Must come before the append: NoteShape below records the new shape as good and would hide
    // positions that were already out of date.
    if (!ShapeHolds()) Rebuild();
    titles.append(T);
    const int i = int(titles.size() - 1);
    g_index.Positions[T.ID.toCaseFolded()].append(i);
    // The append may have moved the list's data, and it changes the size and last id.
    NoteShape();
    return i;
}

void InvalidateTitleIndex() { g_index = tIndex(); }
