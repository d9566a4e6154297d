/*
 * Decides, without touching a screen, what a key press, a chosen link or a background picture
 * leads to on the main screen. The movement functions read the current position and return a new
 * slot, icon or step that the caller has to apply; QueueMusicMove instead appends to the caller's
 * list. The link and player functions assemble a program and its arguments but start nothing. The
 * colour part keeps state between calls: a thread pool and, per thread, a block table with its
 * averages, which CalcCompColor rebuilds when it meets a picture with another cache key.
 */
#include "frontend/data/TGX_MainScreenLogic.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "platform/Processes.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

// ---- mode bar --------------------------------------------------------------------------------

const tLink* LinkOfMode(tTGXModes Mode, const tLinks& Links)
{
    // The numbered links are returned as addresses inside the caller's Links, so the pointer is
    // valid no longer than that object; HDHomeRunLink and SteamLink come from outside it. A mode
    // without a case also ends at the nullptr below.
    switch (Mode) {
    case Link01: return &Links.Link01;
    case Link02: return &Links.Link02;
    case Link03: return &Links.Link03;
    case Link04: return &Links.Link04;
    case Link06: return &Links.Link06;
    case Link08: return &Links.Link08;
    case Link09: return &Links.Link09;
    case Link10: return &Links.Link10;
    case Link11: return &Links.Link11;
    case LinkHDHR: return &HDHomeRunLink;
    case LinkSteam: return &SteamLink;
    case Movie:
    case Music: break;
    }
    return nullptr;
}

// A slot for which LinkOfMode gives nullptr counts as available, which is how Movie and Music stay
// reachable whatever links are set. The loop indexes the array by mode value, so Link11 must stay
// its last index.
tModeSlots AvailableModeSlots(const tLinks& Links)
{
    tModeSlots avail{};
    for (int s = 0; s <= Link11; ++s) {
        const tLink* link = LinkOfMode(static_cast<tTGXModes>(s), Links);
        avail[s] = !link || link->fType != tLinkTypes::ltNone;
    }
    return avail;
}

// Scans outwards from the neighbouring slot and stops at the first available one: from 4 to the
// right with 5 unset and 6 set, the result is 6. There is no wrap at either end.
tTGXModes ModeBarMove(tTGXModes Current, bool Right, const tModeSlots& Available)
{
    const int from = static_cast<int>(Current);
    if (Right) {
        for (int s = from + 1; s <= 10; ++s)
            if (Available[s])
                return static_cast<tTGXModes>(s);
    } else {
        // The cap of 9 keeps the index inside the array even when Current lies beyond the bar.
        for (int s = std::min(from - 1, 9); s >= 0; --s)
            if (Available[s])
                return static_cast<tTGXModes>(s);
    }
    return Current;
}

// ---- icon bar --------------------------------------------------------------------------------

tIcons IconBarMove(tIcons Current, bool Right, bool AllIcons, bool SyncIcon)
{
    // Steps by enum value, so the icons must be declared in their order on the bar, with
    // IconSettings first and IconExit last; those two are the stops.
    if (AllIcons) {
        if (Right)
            return Current == IconExit ? Current : static_cast<tIcons>(Current + 1);
        return Current == IconSettings ? Current : static_cast<tIcons>(Current - 1);
    }
    // Here the order is settings, sync, exit. Any other current icon stays where it is.
    if (SyncIcon) {
        if (Right)
            return Current == IconSync ? IconExit : Current == IconSettings ? IconSync
                                                                            : Current;
        return Current == IconSync ? IconSettings : Current == IconExit ? IconSync
                                                                        : Current;
    }
    if (Right)
        return Current == IconSettings ? IconExit : Current;
    return Current == IconExit ? IconSettings : Current;
}

// ---- cover grid ------------------------------------------------------------------------------

namespace {

// Gives a step of kind None when wrapping is off or the grid shows music. That step carries index
// 0, so callers must swap it for their own "none", which keeps the present index and row.
tGridStep WrapToStart(const tGridState& S)
{
    tGridStep st;
    if (S.Wrap && !S.Music) {
        st.Kind = tGridStep::Load;
        st.ItemIndex = 0;
        st.Row = RowA;
        st.Details = true;
    }
    return st;
}

// The direction names the way the covers shift, which need not be the key pressed: Down at the
// foot of a column becomes "Right".
tGridStep Moved(int itemIndex, tRowTypes row, const char* direction, bool details)
{
    tGridStep st;
    st.Kind = tGridStep::Shift;
    st.ItemIndex = itemIndex;
    st.Row = row;
    st.Direction = QString::fromLatin1(direction);
    st.Details = details;
    return st;
}

} // namespace

// Covers are numbered down the columns, rc to a column, so Left and Right change the index by rc
// while Up and Down change it by one. A key that leads nowhere, or an unknown one, returns the
// present index and row with kind None.
tGridStep GridKey(const tGridState& S, const QString& Key)
{
    // A row count of zero or less is treated as one row, so that the steps below always have a
    // positive width.
    const int rc = S.RowCount > 0 ? S.RowCount : 1;
    const int rowOffset = static_cast<int>(S.Row) - static_cast<int>(RowA);
    tGridStep none;
    none.ItemIndex = S.ItemIndex;
    none.Row = S.Row;
    if (Key == QLatin1String("Left")) {
        if (S.ItemIndex >= rc)
            return Moved(S.ItemIndex - rc, S.Row, "Left", true);
        // In the first column a wrap goes to the last entry. Its row is computed from its index,
        // since the last column may be only partly filled and the current row may not exist there.
        if (S.Wrap && !S.Music && S.Count > 0) {
            tGridStep st;
            st.Kind = tGridStep::Load;
            st.ItemIndex = S.Count - 1;
            st.Row = GetRow(S.Count - 1, rc);
            st.Details = true;
            return st;
        }
        return none;
    }
    if (Key == QLatin1String("Right")) {
        // True when an entry exists one column on. With 10 entries and 3 rows, index 6 moves to 9,
        // but index 7 would need entry 10 and so wraps or stays.
        if (S.ItemIndex <= S.Count - rc - 1)
            return Moved(S.ItemIndex + rc, S.Row, "Right", true);
        const tGridStep w = WrapToStart(S);
        return w.Kind == tGridStep::None ? none : w;
    }
    if (Key == QLatin1String("Up")) {
        // Rows below the first step up inside the column; the index is held at 0 so that a row and
        // index out of step can't make it negative.
        if (S.Row > RowA && S.Row <= RowE)
            return Moved(S.ItemIndex > 0 ? S.ItemIndex - 1 : 0, static_cast<tRowTypes>(S.Row - 1), "Up", true);
        tGridStep st;
        st.Kind = tGridStep::Leave;
        st.ItemIndex = S.ItemIndex;
        st.Row = S.Music ? RowMusicMenu : RowTop;
        st.Direction = QStringLiteral("Up");
        return st;
    }
    if (Key == QLatin1String("Down")) {
        auto wrap = [&] {
            const tGridStep w = WrapToStart(S);
            return w.Kind == tGridStep::None ? none : w;
        };
        // Above the bottom row the next entry sits directly below; when there is none, the list
        // has ended in mid-column and the wrap is tried.
        if (rowOffset < rc - 1) {
            if (S.ItemIndex <= S.Count - 2)
                return Moved(S.ItemIndex + 1, static_cast<tRowTypes>(S.Row + 1), "Down", true);
            return wrap();
        }
        // While music plays, Down on the bottom row goes to the now-playing icon before the next
        // column is considered. The index is kept and the details are not refreshed, as the
        // selected cover is the same.
        if (S.Playing)
            return Moved(S.ItemIndex, RowNowPlayingIcon, "Down", false);
        // The entry after the foot of a column is the top of the next one: with 3 rows, index 2
        // goes to index 3 in RowA, and the covers shift to the right.
        if (S.ItemIndex <= S.Count - 2)
            return Moved(S.ItemIndex + 1, RowA, "Right", true);
        return wrap();
    }
    return none;
}

namespace {

// Returns nullptr outside the list, which lets the carousel conditions probe slots before the
// start or past the end without checking first; both helpers below then answer false.
const tCDCover* SlotAt(const QList<tCDCover>& list, int i)
{
    return i >= 0 && i < list.size() ? &list.at(i) : nullptr;
}
bool ShowsAlbumAfterFirst(const QList<tCDCover>& list, int i)
{
    const tCDCover* c = SlotAt(list, i);
    return c && c->ItemIndex > 0;
}
bool IsSpacer(const QList<tCDCover>& list, int i)
{
    const tCDCover* c = SlotAt(list, i);
    return c && c->Skip;
}

} // namespace

// Slots run down the columns, so 0 and rc are the tops of the first two columns. A spacer in slot
// 0, or an album other than number 0 in either top, is enough for a move.
bool CarouselLeftMoves(const QList<tCDCover>& Slots, int RowCount, int SelectedSlot)
{
    const int rc = RowCount > 0 ? RowCount : 1;
    if (IsSpacer(Slots, 0) || ShowsAlbumAfterFirst(Slots, 0) || ShowsAlbumAfterFirst(Slots, rc))
        return true;
    // From the fourth column on, the top of the selected slot's own column decides: with 3 rows,
    // slot 10 gives 10 / 3 * 3 = 9.
    if (SelectedSlot >= rc * 3)
        return ShowsAlbumAfterFirst(Slots, (SelectedSlot / rc) * rc);
    return false;
}

// The mirror of CarouselLeftMoves, looking at the tops of the last two columns. With 7 columns of
// 3 rows these are slots 18 and 15.
bool CarouselRightMoves(const QList<tCDCover>& Slots, int RowCount, int Columns, int SelectedSlot)
{
    const int rc = RowCount > 0 ? RowCount : 1;
    const int lastTop = (Columns - 1) * rc;
    if (IsSpacer(Slots, lastTop) || ShowsAlbumAfterFirst(Slots, lastTop) || ShowsAlbumAfterFirst(Slots, lastTop - rc))
        return true;
    // Looks at the top of the column after the selected one: with 3 rows, slot 10 gives (10 / 3 +
    // 1) * 3 = 12. Past the end of the list the answer is false.
    if (SelectedSlot >= rc * 3)
        return ShowsAlbumAfterFirst(Slots, (SelectedSlot / rc + 1) * rc);
    return false;
}

// Unlike GridKey, this leaves the index unchanged in every case and reports just the row, so the
// caller must not read a new album from the step.
tGridStep CarouselDown(const tGridState& S, const QList<tCDCover>& Slots, int SelectedSlot)
{
    const int rc = S.RowCount > 0 ? S.RowCount : 1;
    const bool bottom = static_cast<int>(S.Row) - static_cast<int>(RowA) == rc - 1;
    // A spacer under the selected slot ends the column early, so it counts like the bottom row
    // while music plays.
    if (S.Playing && (bottom || IsSpacer(Slots, SelectedSlot + 1)))
        return Moved(S.ItemIndex, RowNowPlayingIcon, "Down", false);
    if (S.ItemIndex < S.Count - 1)
        return Moved(S.ItemIndex, static_cast<tRowTypes>(S.Row + 1), "Down", true);
    tGridStep none;
    none.ItemIndex = S.ItemIndex;
    none.Row = S.Row;
    return none;
}

// ---- music rows ------------------------------------------------------------------------------

bool QueueMusicMove(QStringList& Queue, const QString& Move)
{
    if (Queue.size() >= 2)
        return false;
    Queue.append(Move);
    return true;
}

// Entries fill columns of 13. With 30 labels, Right takes index 16 to 29 but leaves 17 alone,
// since 30 does not exist. Down runs on from the foot of one column to the top of the next, 12 to
// 13, whereas Up at 13 leaves the list instead of going back to 12.
tColumnStep ColumnListKey(int Index, int LabelCount, const QString& Key)
{
    tColumnStep st{Index, false};
    if (Key == QLatin1String("Left")) {
        if (Index > 12)
            st.Index = Index - 13;
    } else if (Key == QLatin1String("Right")) {
        if (Index < LabelCount - 13)
            st.Index = Index + 13;
    } else if (Key == QLatin1String("Up")) {
        if (Index % 13 != 0)
            st.Index = Index - 1;
        else
            st.Leave = true;
    } else if (Key == QLatin1String("Down")) {
        if (Index < LabelCount - 1)
            st.Index = Index + 1;
    }
    return st;
}

// ---- Enter on a movie cover ------------------------------------------------------------------

tCoverOpen CoverOpenKind(const tTitle& Title, bool EnhancedTVSeriesView)
{
    // Tested before the series flag, so a title that is both a box set and a series parent opens
    // as a box set.
    if (Title.SeriesBoxSetParent || Title.MediaType == mtCols)
        return tCoverOpen::BoxSet;
    // The enhanced view needs the series data loaded as well as the setting; if either is lacking,
    // the plain series view opens.
    if (Title.TVSeriesParent)
        return Title.SeriesInfo.XMLLoaded && EnhancedTVSeriesView ? tCoverOpen::SeriesEnhanced : tCoverOpen::Series;
    return tCoverOpen::Details;
}

// ---- launcher links --------------------------------------------------------------------------

bool IsWindowsShellLink(const tLink& Link)
{
    // Backslashes become slashes so that the last section is the bare file name, whichever
    // separator the link was written with. A trailing space or another letter case does not hide a
    // match.
    QString path = Link.fPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString file = path.section(QLatin1Char('/'), -1).trimmed();
    return file.compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0 ||
        Link.fParams.trimmed().startsWith(QLatin1String("shell:"), Qt::CaseInsensitive);
}

QStringList LinkArguments(const QString& Params)
{
    return QProcess::splitCommand(Params);
}

tBrowserStart BrowserStart(const QString& BrowserForURLs, const QString& URL,
    const std::function<QString(const QString& Executable)>& FindExecutable)
{
    tBrowserStart st;
    // The address is checked before any browser is looked up. One written without its scheme is
    // refused too, because QUrl leaves the scheme empty instead of adding one.
    const QUrl url(URL, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        st.Refused = true;
        st.Why = QStringLiteral("only http and https addresses are opened");
        return st;
    }
    struct tBrowser
    {
        const char* Setting;
        QStringList Executables;
        QStringList Options; // a new window, full screen
    };
    // The executable names are tried from left to right and the first one found wins, so their
    // order is the order of preference.
    static const tBrowser browsers[] = {
        {"chrome", {"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"},
            {"--new-window", "--start-fullscreen"}},
        {"firefox", {"firefox", "firefox-esr"}, {"--new-window", "--kiosk"}},
        {"edge", {"microsoft-edge", "microsoft-edge-stable"}, {"--new-window", "--start-fullscreen"}},
    };
    const QString setting = BrowserForURLs.toLower();
    for (const tBrowser& b : browsers) {
        if (setting != QLatin1String(b.Setting))
            continue;
        for (const QString& exe : b.Executables) {
            // A missing lookup function counts as nothing found, which leads to the fallback below
            // rather than to a call through an empty function.
            const QString found = FindExecutable ? FindExecutable(exe) : QString();
            if (!found.isEmpty()) {
                st.Program = found;
                st.Arguments = b.Options;
                // The address goes last and as a single list entry, so characters such as & or ?
                // in it are not split or interpreted by a shell.
                st.Arguments << URL;
                return st;
            }
        }
    }
    // Reached for an unknown or empty setting and also when the named browser is not installed.
    // The window options are left out, as they belong to particular browsers.
    st.Program = QStringLiteral("xdg-open");
    st.Arguments = QStringList{URL};
    return st;
}

tPlayerStart PlayerLinkStart(const QString& Name, const tSettings& S)
{
    tPlayerStart st;
    if (Name == QLatin1String("DVDFab Player"))
        st.Program = S.DVDFabFilepath;
    else if (Name == QLatin1String("JRiver"))
        st.Program = S.JRFilepath;
    else if (Name == QLatin1String("MPC-BE"))
        st.Program = S.MPCBEFilepath;
    else if (Name == QLatin1String("MPC-HC"))
        st.Program = S.MPCHCFilepath;
    else if (Name == QLatin1String("PotPlayer"))
        st.Program = S.PPFilepath;
    else if (Name == QLatin1String("PowerDVD")) {
        // The only player here that gets a command line. It begins with a space and the launch
        // option's name is looked up by enum value, so the Names table must keep the order of the
        // enum.
        st.Program = S.PDVD.Filepath;
        st.Command = QStringLiteral(" /LaunchProgram ") +
            QString::fromLatin1(TEnumInfo<tPDVDLP>::Names[static_cast<int>(S.PDVD.LaunchProgram)]);
        if (!S.PDVD.OtherOptions.isEmpty())
            st.Command += QLatin1Char(' ') + S.PDVD.OtherOptions;
    } else if (Name == QLatin1String("VLC"))
        st.Program = S.VLCFilepath;
    else if (Name == QLatin1String("Win10 Movies & TV"))
        st.Windows = true;
    return st;
}

// ---- colours ---------------------------------------------------------------------------------

namespace {

// Sums of red, green and blue over a rectangle of pixels.
struct tSums
{
    // 64 bits wide because 32 would overflow for a white area of more than about 16.8 million
    // pixels (2^32 / 255).
    quint64 R = 0, G = 0, B = 0;
    void Add(const tSums& o)
    {
        R += o.R;
        G += o.G;
        B += o.B;
    }
};

// Sums the pixels of columns [Left, Right] and rows [Top, Bottom] (all inside the picture).
tSums SumPixels(const QImage& Img, qint64 Left, qint64 Top, qint64 Right, qint64 Bottom)
{
    tSums s;
    // An empty column range must add nothing, as tBlockTable::Sum passes one when an edge falls on
    // a block border. An empty row range needs no test, since the loop then never runs.
    if (Left > Right)
        return s;
    for (qint64 row = Top; row <= Bottom; ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(Img.constScanLine(static_cast<int>(row)));
        // Red and blue, green and alpha summed side by side in 16-bit halves: 256 pixels of
        // at most 255 each fit a half, so the halves are emptied every 256 pixels.
        qint64 col = Left;
        while (col <= Right) {
            const qint64 end = std::min(Right + 1, col + 256);
            quint32 rb = 0, ga = 0;
            for (; col < end; ++col) {
                // For the pixel 0xFF102030, rb grows by 0x00100030 (red and blue) and ga by
                // 0x00FF0020 (alpha and green). The alpha half is never read.
                const quint32 p = line[col];
                rb += p & 0x00FF00FFu;
                ga += (p >> 8) & 0x00FF00FFu;
            }
            s.R += rb >> 16;
            s.B += rb & 0xFFFFu;
            s.G += ga & 0xFFFFu;
        }
    }
    return s;
}

// A summed-area table of one picture at the resolution of 16 x 16 pixel blocks: entry (i, j)
// holds the sums of all whole blocks left of block column i and above block row j. A
// rectangle takes its whole blocks from the table and its partial blocks from the pixels,
// so the sums are exact.
constexpr int kBlock = 16;

// Threads kept for the table builds: a new background is summed at once, without starting
// threads each time.
QThreadPool& TablePool()
{
    // Held by a pointer that is never deleted, so no destructor waits for the threads at exit. The
    // expiry of -1 keeps idle threads alive between builds.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// The key, the converted copy, the table and the averages describe one picture and must change
// together. Row 0 and column 0 of the table stay zero, which lets Blocks handle rectangles at the
// picture's edge without a special case.
struct tBlockTable
{
    qint64 Picture = 0; // cache key of the picture the table was built for
    QImage Converted;   // the picture as 32-bit pixels when it came in another format
    int Across = 0, Down = 0;
    std::vector<tSums> Table; // (Down + 1) rows of (Across + 1) entries
    // The averages asked for so far: the glow colours ask for the same rectangles after
    // every change of row.
    std::map<std::array<double, 4>, QRgb> Averages;

    const tSums& At(int i, int j) const { return Table[static_cast<size_t>(j) * (Across + 1) + i]; }
    tSums& At(int i, int j) { return Table[static_cast<size_t>(j) * (Across + 1) + i]; }

    void Build(const QImage& Img)
    {
        // The divisions drop incomplete blocks at the right and bottom: 1920 x 1080 gives 120 x 67
        // blocks, and the last 8 pixel rows are not in the table. Sum reads such pixels directly.
        Across = Img.width() / kBlock;
        Down = Img.height() / kBlock;
        Table.assign(static_cast<size_t>(Across + 1) * (Down + 1), tSums());
        // Each block row on its own, spread over the cores: the rows of pixels are read in
        // order, each block's 256 pixels summed in 16-bit halves (at most 256 x 255 each), then
        // the sums along the block row.
        auto blockRows = [&](int From, int To) {
            // Each call owns its accumulators and writes just the table rows From + 1 to To, so
            // calls on separate ranges can run at the same time without a lock.
            std::vector<quint32> rb(static_cast<size_t>(Across)), ga(static_cast<size_t>(Across));
            for (int j = From; j < To; ++j) {
                std::fill(rb.begin(), rb.end(), 0u);
                std::fill(ga.begin(), ga.end(), 0u);
                for (int y = j * kBlock; y < (j + 1) * kBlock; ++y) {
                    const quint32* line = reinterpret_cast<const quint32*>(Img.constScanLine(y));
                    for (int i = 0; i < Across; ++i, line += kBlock) {
                        quint32 a = 0, b = 0;
                        for (int k = 0; k < kBlock; ++k) {
                            a += line[k] & 0x00FF00FFu;
                            b += (line[k] >> 8) & 0x00FF00FFu;
                        }
                        rb[i] += a;
                        ga[i] += b;
                    }
                }
                // Restarts for every block row, so at this stage an entry holds the sum along its
                // own row only. The pass down the columns afterwards turns it into the sum of all
                // rows above.
                tSums run;
                for (int i = 0; i < Across; ++i) {
                    run.R += rb[i] >> 16;
                    run.B += rb[i] & 0xFFFFu;
                    run.G += ga[i] & 0xFFFFu;
                    At(i + 1, j + 1) = run;
                }
            }
        };
        const int threads = std::clamp(TablePool().maxThreadCount(), 1, 8);
        // Small pictures are summed on the calling thread: 1280 x 720 has 80 x 45 = 3600 blocks
        // and stays here, while 1920 x 1080 with 8040 is divided when several threads are
        // available.
        if (threads == 1 || qint64(Across) * Down < 4096) {
            blockRows(0, Down);
        } else {
            QList<std::pair<int, int>> parts;
            // Rounded up so that there are never more parts than threads: 67 block rows over 8
            // threads give a share of 9, that is seven parts of 9 and one of 4.
            const int share = (Down + threads - 1) / threads;
            for (int from = 0; from < Down; from += share)
                parts.append({from, std::min(Down, from + share)});
            // Has to block: the column pass below needs every row finished, and the lambda refers
            // to local variables of this call.
            QtConcurrent::blockingMap(&TablePool(), parts, [&](const std::pair<int, int>& p) { blockRows(p.first, p.second); });
        }
        // Down the columns.
        for (int j = 1; j <= Down; ++j)
            for (int i = 1; i <= Across; ++i)
                At(i, j).Add(At(i, j - 1));
    }

    // Whole blocks [I0, I1) x [J0, J1).
    tSums Blocks(int I0, int J0, int I1, int J1) const
    {
        // The strips left of and above the rectangle are taken off; their common corner d went
        // twice and is added back. The unsigned differences may wrap below zero on the way, but
        // adding d brings the exact result back.
        const tSums &a = At(I1, J1), &b = At(I0, J1), &c = At(I1, J0), &d = At(I0, J0);
        return tSums{a.R - b.R - c.R + d.R, a.G - b.G - c.G + d.G, a.B - b.B - c.B + d.B};
    }

    // Columns [Left, Right] and rows [Top, Bottom], all inside the picture.
    tSums Sum(const QImage& Img, qint64 Left, qint64 Top, qint64 Right, qint64 Bottom) const
    {
        // The left and top edges round up and the right and bottom ones down to whole blocks.
        // Columns 10 to 50 give i0 = 1 and i1 = 3: blocks cover 16 to 47, leaving 10 to 15 and 48
        // to 50 for the pixel sums.
        const qint64 i0 = (Left + kBlock - 1) / kBlock, i1 = (Right + 1) / kBlock;
        const qint64 j0 = (Top + kBlock - 1) / kBlock, j1 = (Bottom + 1) / kBlock;
        // A rectangle too small or too badly placed to hold a whole block is summed from its
        // pixels alone.
        if (i0 >= i1 || j0 >= j1)
            return SumPixels(Img, Left, Top, Right, Bottom);
        tSums s = Blocks(int(i0), int(j0), int(i1), int(j1));
        // The strips above and below take the full width and the side strips just the block rows
        // between them, so each corner pixel is counted once. Img must be the picture the table
        // was built from.
        s.Add(SumPixels(Img, Left, Top, Right, j0 * kBlock - 1));                   // above
        s.Add(SumPixels(Img, Left, j1 * kBlock, Right, Bottom));                    // below
        s.Add(SumPixels(Img, Left, j0 * kBlock, i0 * kBlock - 1, j1 * kBlock - 1)); // left
        s.Add(SumPixels(Img, i1 * kBlock, j0 * kBlock, Right, j1 * kBlock - 1));    // right
        return s;
    }
};

// The glow colours sample the same background again after every change of mode, row and
// background: its table is built once. A changed picture has another cache key.
thread_local tBlockTable CompColorTable;

} // namespace

// Brings the table up to date for this picture, looks for a stored average, and otherwise scales
// the rectangle to pixels, clips it and sums it. The table is per thread, so no lock is needed,
// but each calling thread builds its own.
QRgb CalcCompColor(const QImage& Picture, double X1, double Y1, double W1, double H1)
{
    if (Picture.isNull())
        return qRgba(0, 0, 0, 255);
    tBlockTable& table = CompColorTable;
    if (table.Picture != Picture.cacheKey()) {
        table.Picture = Picture.cacheKey();
        const QImage::Format f = Picture.format();
        // These three formats share the 0xAARRGGBB layout that the sums read, so no copy is made.
        // Premultiplied colours are used as stored, without undoing the alpha.
        table.Converted = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied
            ? QImage()
            : Picture.convertToFormat(QImage::Format_RGB32);
        table.Build(table.Converted.isNull() ? Picture : table.Converted);
        // The averages are keyed by rectangle alone, so any left from the previous picture would
        // be returned for this one.
        table.Averages.clear();
    }
    const std::array<double, 4> rect{X1, Y1, W1, H1};
    if (const auto it = table.Averages.find(rect); it != table.Averages.end())
        return it->second;
    const QImage& img = table.Converted.isNull() ? Picture : table.Converted;
    const qint64 bw = img.width(), bh = img.height();
    // Scales design units to pixels: in a picture 1280 wide, X1 = 300 becomes 200. In the default
    // rounding mode halves go to the even number, so 2.5 becomes 2.
    const qint64 x = static_cast<qint64>(std::nearbyint(bw * X1 / 1920));
    const qint64 y = static_cast<qint64>(std::nearbyint(bh * Y1 / 1080));
    qint64 w = static_cast<qint64>(std::nearbyint(bw * W1 / 1920));
    qint64 h = static_cast<qint64>(std::nearbyint(H1 * bh / 1080));
    // A thin rectangle can shrink to nothing in a small picture; one pixel is kept so that it
    // still has a colour and the area isn't zero.
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    const qint64 pixelCount = w * h;
    // Catches a negative width or height. If both are negative the product is positive, but the
    // clipped range below is then empty and the result is black as well.
    if (pixelCount <= 0)
        return qRgba(0, 0, 0, 255);
    const qint64 top = std::max<qint64>(y, 0), bottom = std::min(y + h - 1, bh - 1);
    const qint64 left = std::max<qint64>(x, 0), right = std::min(x + w - 1, bw - 1);
    tSums s;
    if (left <= right && top <= bottom)
        s = table.Sum(img, left, top, right, bottom);
    // Divides by the full area, not the clipped one, so parts outside darken the result: a white
    // 100 x 100 area with half its columns off the picture gives 255 * 5000 / 10000 = 127.
    const QRgb average = qRgba(static_cast<int>(s.R / pixelCount), static_cast<int>(s.G / pixelCount),
        static_cast<int>(s.B / pixelCount), 255);
    // Bounds the store at 256 rectangles per picture; further ones are still answered, but summed
    // again at each call.
    if (table.Averages.size() < 256)
        table.Averages.emplace(rect, average);
    return average;
}

bool IsLightColor(QRgb C)
{
    // The limit itself counts as dark: 126 + 126 + 126 = 378 is light, 125 + 126 + 126 = 377 is
    // not. Alpha plays no part.
    return qRed(C) + qGreen(C) + qBlue(C) > 377;
}
