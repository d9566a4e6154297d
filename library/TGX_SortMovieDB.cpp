#include "library/TGX_SortMovieDB.h"

#include "library/TGX_SortGrouping.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_TextMappers.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

template <class List>
int Len(const List& l) { return static_cast<int>(l.size()); }

// Discs by name (code-unit order), then only the first TV-series disc of a title stays.
void SortAndTrimDiscs(tTitle& t)
{
    if (Len(t.DiscInfo) < 2) return;
    std::stable_sort(t.DiscInfo.begin(), t.DiscInfo.end(),
        [](const tDiscInfo& a, const tDiscInfo& b) { return QString::compare(a.Name, b.Name, Qt::CaseSensitive) < 0; });
    bool seenSeries = false;
    auto keep = t.DiscInfo.begin();
    for (auto it = t.DiscInfo.begin(); it != t.DiscInfo.end(); ++it) {
        if (it->Container == ctTVSeries) {
            if (seenSeries) continue;
            seenSeries = true;
        }
        if (keep != it) *keep = std::move(*it);
        ++keep;
    }
    t.DiscInfo.erase(keep, t.DiscInfo.end());
}

// Brings one group in front the way the marker passes do (see TGX_SortGrouping.h), on the
// order of the titles (order[k]: the title at position k).
template <class Pred>
void GroupStage(const tMovieDB& db, std::vector<int>& order, Pred inGroup)
{
    const int n = Len(order);
    std::vector<char> flags(n);
    bool anyMove = false;
    bool outsideSeen = false;
    for (int i = 0; i < n; ++i) {
        flags[i] = inGroup(db.Title[order[i]]) ? 1 : 0;
        if (!flags[i])
            outsideSeen = true;
        else if (outsideSeen)
            anyMove = true;
    }
    if (!anyMove) return;
    const std::vector<int> stage = GroupToFrontOrder(flags);
    std::vector<int> next;
    next.reserve(n);
    for (int i : stage) next.push_back(order[i]);
    order = std::move(next);
}

// Puts the titles in the given order in place, each title moved once. Titles are
// relocatable: they move as bytes, the way QList moves them itself (a member-wise move of
// a title touches every one of its strings and lists twice).
void ApplyOrder(tMovieDB& db, const std::vector<int>& order)
{
    static_assert(QTypeInfo<tTitle>::isRelocatable);
    const int n = Len(order);
    if (n == 0) return;
    tTitle* titles = db.Title.data();
    const auto bytes = [titles](int at) { return static_cast<void*>(titles + at); };
    alignas(tTitle) unsigned char held[sizeof(tTitle)];
    std::vector<char> placed(n, 0);
    for (int start = 0; start < n; ++start) {
        if (placed[start] || order[start] == start) continue;
        std::memcpy(held, bytes(start), sizeof(tTitle));
        int at = start;
        while (order[at] != start) {
            std::memcpy(bytes(at), bytes(order[at]), sizeof(tTitle));
            placed[at] = 1;
            at = order[at];
        }
        std::memcpy(bytes(at), held, sizeof(tTitle));
        placed[at] = 1;
    }
}

bool InPlayContainers(tContainers c) { return c >= ctISO && c <= ctWMV; }

// Merges the seasons and episodes of season title Q into series parent P.
void GatherInto(tTitle& P, tTitle& Q)
{
    for (int qs = 0; qs < Len(Q.Season); ++qs) {
        tSeason& qSeason = Q.Season[qs];
        int ps = -1;
        for (int k = 0; k < Len(P.Season); ++k)
            if (P.Season[k].SeaNum == qSeason.SeaNum) {
                ps = k;
                break;
            }
        if (ps < 0) {
            tSeason added;
            added.SeaNum = qSeason.SeaNum;
            added.ImgPoster = qSeason.ImgPoster;
            added.ImgBanner = qSeason.ImgBanner;
            added.Episodes = qSeason.Episodes;
            P.Season.push_back(std::move(added));
            continue;
        }
        qSeason.ImgPoster = P.Season[ps].ImgPoster;
        qSeason.ImgBanner = P.Season[ps].ImgBanner;
        for (int qe = 0; qe < Len(qSeason.Episodes); ++qe) {
            tEpisode& qEp = qSeason.Episodes[qe];
            auto& pEpisodes = P.Season[ps].Episodes;
            int pe = -1;
            for (int k = 0; k < Len(pEpisodes); ++k)
                if (pEpisodes[k].EpiNum == qEp.EpiNum) {
                    pe = k;
                    break;
                }
            if (pe < 0) {
                pEpisodes.push_back(qEp);
                continue;
            }
            tEpisode& pEp = pEpisodes[pe];
            pEp.Runtime = qEp.Runtime;
            pEp.RuntimeInSeconds = qEp.RuntimeInSeconds;
            pEp.MPLS = qEp.MPLS;
            pEp.TitNum = qEp.TitNum;
            pEp.ChpNum = qEp.ChpNum;
            if (qEp.Container > ctWMV && InPlayContainers(pEp.Container)) {
                qEp.Loc = pEp.Loc;
                qEp.Container = pEp.Container;
            } else {
                pEp.Loc = qEp.Loc;
                pEp.Container = qEp.Container;
            }
            qEp = pEp;
        }
    }
}

void GatherSeries(tMovieDB& db)
{
    // Titles by the series they belong to, in library order: only series with a parent.
    QHash<QString, std::vector<int>> bySeries;
    const auto& titles = std::as_const(db.Title);
    for (const tTitle& t : titles)
        if (t.TVSeriesParent) bySeries[t.ID];
    if (bySeries.isEmpty()) return;
    for (int i = 0; i < Len(titles); ++i) {
        const auto it = bySeries.find(titles[i].TVSeriesID);
        if (it != bySeries.end()) it->push_back(i);
    }
    for (int p = 0; p < Len(db.Title); ++p) {
        if (!db.Title[p].TVSeriesParent) continue;
        const auto it = bySeries.constFind(db.Title[p].ID);
        if (it == bySeries.constEnd()) continue;
        for (int q : *it)
            if (q != p) GatherInto(db.Title[p], db.Title[q]);
    }
}

void LinkCollections(tMovieDB& db)
{
    const QString movieService = QStringLiteral("MovieWebService");
    const auto& titles = std::as_const(db.Title);
    if (std::none_of(titles.begin(), titles.end(), [](const tTitle& t) { return t.MediaType == mtCols; })) return;
    // Case-folded web-service id -> titles carrying it (library order, one entry per id).
    QHash<QString, std::vector<int>> byMovieId;
    for (int i = 0; i < Len(titles); ++i)
        for (const auto& ws : titles[i].WebServiceIDs)
            if (ws.Service == movieService) byMovieId[ws.ID.toCaseFolded()].push_back(i);
    for (int c = 0; c < Len(db.Title); ++c) {
        if (db.Title[c].MediaType != mtCols) continue;
        for (int m = 0; m < Len(db.Title[c].Movie); ++m) {
            auto& entry = db.Title[c].Movie[m];
            entry.TitleIDs.clear();
            const auto it = byMovieId.constFind(entry.ID.toCaseFolded());
            if (it == byMovieId.constEnd()) continue;
            QSet<QString> present;
            for (int t : *it) {
                tTitle& title = db.Title[t];
                const QString key = title.ID.toCaseFolded();
                if (!present.contains(key)) {
                    present.insert(key);
                    db.Title[c].Movie[m].TitleIDs.push_back(title.ID);
                }
                title.MovieColChild = true;
            }
        }
    }
}

} // namespace

void SortMovieDB(tMovieDB& db)
{
    // Each title's discs in order, only its first TV-series disc kept.
    for (auto& t : db.Title) SortAndTrimDiscs(t);
    // Grouping in four stages: series parents, collections, box-set parents, box-set children.
    // The stages work on an order of indexes; the titles move once, at the end.
    std::vector<int> order(size_t(Len(db.Title)));
    for (int i = 0; i < Len(order); ++i) order[size_t(i)] = i;
    GroupStage(db, order, [](const tTitle& t) { return t.TVSeriesParent; });
    GroupStage(db, order, [](const tTitle& t) { return t.TVSeriesParent || t.MediaType == mtCols; });
    GroupStage(db, order, [](const tTitle& t) { return t.TVSeriesParent || t.MediaType == mtCols || t.SeriesBoxSetParent; });
    GroupStage(db, order, [](const tTitle& t) {
        return t.TVSeriesParent || t.MediaType == mtCols || t.SeriesBoxSetParent || t.SeriesBoxSetChild;
    });
    ApplyOrder(db, order);
    // Episodes of season titles under their series parent.
    GatherSeries(db);
    // Seasons and episodes by number; collection marks cleared.
    // Lists already in order are left alone: they keep sharing their records (a sort would
    // take a copy of its own of every list it touches).
    const auto bySeason = [](const tSeason& a, const tSeason& b) { return a.SeaNum < b.SeaNum; };
    const auto byEpisode = [](const tEpisode& a, const tEpisode& b) { return a.EpiNum < b.EpiNum; };
    for (auto& t : db.Title) {
        if (!std::is_sorted(t.Season.cbegin(), t.Season.cend(), bySeason)) std::stable_sort(t.Season.begin(), t.Season.end(), bySeason);
        t.MovieColChild = false;
        for (qsizetype i = 0; i < t.Season.size(); ++i) {
            const QList<tEpisode>& episodes = std::as_const(t.Season)[i].Episodes;
            if (std::is_sorted(episodes.cbegin(), episodes.cend(), byEpisode)) continue;
            QList<tEpisode>& own = t.Season[i].Episodes;
            std::stable_sort(own.begin(), own.end(), byEpisode);
        }
    }
    // Collections linked to the titles they contain.
    LinkCollections(db);
    // Genre and category lists sorted.
    SortStringArray(db.MyGenres, false);
    SortStringArray(db.MyCats, false);
}
