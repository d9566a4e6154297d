// Texts, pages, return rows, ticks and the wall's rules of the now-playing screens.
#include "frontend/views/music/TGX_NowPlayingLogic.h"

#include <algorithm>
#include <cmath>

// Works out what the now-playing screen, the song list and the wall of covers show, from plain
// numbers and strings, without keeping state between calls. Times pass through WholeSeconds and
// then MinutesSecondsText, so both time texts round and pad alike. The wall's random source and
// drawing come in as callbacks; WallOrder gives the order in which WallFadeStep, called with a
// rising step, brightens the caller's opacities.
QString CheckMarkText(const QString& Text, bool On, int Width)
{
    if (!On)
        return Text;
    const int blanks = std::max(0, Width - int(Text.size()));
    return Text + QString(blanks, QLatin1Char(' ')) + QChar(0x2713);
}

QString MinutesSecondsText(qint64 Seconds)
{
    // 3725 seconds give 62:05; the seconds are padded to two digits, the minutes are not.
    Seconds = std::max<qint64>(0, Seconds);
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 WholeSeconds(double Seconds)
{
    // Converting NaN or an infinity to an integer is undefined, so both are caught before the
    // cast.
    if (!std::isfinite(Seconds))
        return 0;
    return qint64(std::round(Seconds));
}

QString MediaTimeText(double Position, double Length)
{
    return MinutesSecondsText(WholeSeconds(Position)) + QStringLiteral(" / ") + MinutesSecondsText(WholeSeconds(Length));
}

QString CurrTimeText(double Position) { return QStringLiteral("  /  ") + MinutesSecondsText(WholeSeconds(Position)); }

QString SongListAlbumArtistLine(const QString& Album, const QStringList& Artists)
{
    QString line = Album.toUpper() + QStringLiteral(":  ") + Artists.join(QStringLiteral(" & "));
    // The doubling comes after the join, so the separators between the artists are doubled too.
    return line.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

int SongListPageStart(int SongIndex) { return SongIndex < 0 ? 0 : (SongIndex / kSongListRows) * kSongListRows; }

bool SongListLiveRow(int PlayingSongIndex, int PageStart, bool Playing)
{
    // Integer division would put index -1 on page 0, hence the separate test for a negative index.
    return Playing && PlayingSongIndex >= 0 && (PlayingSongIndex / kSongListRows) * kSongListRows == PageStart;
}

int SongListEditEntry(int SongIndex, int QueueSize) { return SongIndex >= 0 && SongIndex < QueueSize ? SongIndex : -1; }

tNowPlayingReturn NowPlayingReturn(int MusicMenuIndex, bool AlbumPanelOpen, bool AlbumHeader, tRowTypes CoverRow)
{
    tNowPlayingReturn r;
    if (MusicMenuIndex == 5) {
        r.Row = RowPlaylists;
    } else if (AlbumPanelOpen) {
        r.Row = AlbumHeader ? RowMusicAlbumDetails : RowMusicSongDetails;
        r.UpdateAlbum = AlbumHeader;
        r.ShowSongDetails = !AlbumHeader;
    } else {
        r.Row = CoverRow;
    }
    return r;
}

tMusicScreenSaverTick MusicScreenSaverTickKind(int Interval)
{
    return Interval >= 35000 && Interval <= 55000 ? tMusicScreenSaverTick::Slide : tMusicScreenSaverTick::Start;
}

tWallScroll WallScrollAction(double BoxY)
{
    tWallScroll s;
    const qint64 a = qint64(std::fabs(BoxY));
    if (a < 1 || (a - 1) % 175 != 0)
        return s;
    // At -701, a is 701 and 701 / 175 - 3 recycles row 1; 526 rebuilds, and 351 or less does
    // nothing.
    const qint64 r = a / 175 - 3;
    if (r == 0)
        s.Kind = tWallScroll::Rebuild;
    else if (r >= 1 && r <= 7) {
        s.Kind = tWallScroll::Recycle;
        s.Row = int(r);
    }
    return s;
}

QList<int> WallOrder(int Count, const std::function<int(int)>& Random)
{
    QList<int> order;
    for (int i = 0; i < Count; ++i)
        order.append(i);
    // Fisher-Yates: each position once
    for (int i = Count - 1; i > 0; --i) {
        // The clamp keeps j within 0..i even when the source returns a number out of range.
        const int j = std::clamp(Random(i + 1), 0, i);
        std::swap(order[i], order[j]);
    }
    return order;
}

void WallFadeStep(int Step, const QList<int>& Order, QList<double>& Opacity)
{
    if (Order.isEmpty())
        return;
    const int n = std::min<int>(Step + 1, Order.size());
    for (int k = 0; k < n; ++k) {
        const int p = Order[k];
        if (p < 0 || p >= Opacity.size())
            continue;
        Opacity[p] = std::min(1.0, Opacity[p] + kWallFadeStep);
    }
}

int PickWallCover(int Entries, const std::function<int(int)>& Random, const std::function<bool(int)>& Draw)
{
    if (Entries <= 0)
        return -1;
    // One first try plus one retry per entry; a retry may hit the same entry again.
    for (int attempt = 0; attempt <= Entries; ++attempt) {
        const int r = std::clamp(Random(Entries), 0, Entries - 1);
        if (Draw(r))
            return r;
    }
    return -1;
}
