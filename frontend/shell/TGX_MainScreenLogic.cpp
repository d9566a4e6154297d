/*
 * Works out what the main screen does on a key press or launcher choice, mostly by returning a
 * step, a flag or a program start that the caller carries out. The mode bar, icon bar, cover grid,
 * album carousel and music lists each take their current position plus limits and return the next
 * one. The launcher half expands folder tokens in link paths, splits arguments and picks a browser
 * or player program without starting anything. The last part averages background colours and
 * classes a colour as light or dark. The only state kept between calls to change results' cost is
 * a per-thread colour memo.
 */
#include "frontend/shell/TGX_MainScreenLogic.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/shell/TGX_KeyLogic.h"
#include "platform/Processes.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>
#include <map>

// ---- mode bar --------------------------------------------------------------------------------

const tLink* LinkOfMode(tTGXModes Mode, const tLinks& Links)
{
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
    // Movie and Music are the built-in modes: they have no launcher link, so the caller gets
    // nullptr.
    case Movie:
    case Music: break;
    }
    return nullptr;
}

// Builds the slot table that ModeBarMove walks. A slot without a link (Movie, Music) counts as
// available, so the two built-in modes can be reached whatever the links hold. The loop ends at
// Link11, leaving LinkHDHR and LinkSteam out of the bar.
tModeSlots AvailableModeSlots(const tLinks& Links)
{
    tModeSlots avail{};
    for (int s = 0; s <= Link11; ++s) {
        const tLink* link = LinkOfMode(static_cast<tTGXModes>(s), Links);
        avail[s] = !link || link->fType != tLinkTypes::ltNone;
    }
    return avail;
}

// Looks for the nearest available slot in the given direction and returns Current when there is
// none, so the bar doesn't wrap. With only Movie (4) and Link08 (7) available, Right from 4 passes
// 5 and 6 and returns 7.
tTGXModes ModeBarMove(tTGXModes Current, bool Right, const tModeSlots& Available)
{
    const int from = static_cast<int>(Current);
    if (Right) {
        for (int s = from + 1; s <= 10; ++s)
            if (Available[s])
                return static_cast<tTGXModes>(s);
    } else {
        // The cap at 9 keeps the walk inside the table when Current is LinkHDHR or LinkSteam,
        // which lie beyond the last bar slot, 10.
        for (int s = std::min(from - 1, 9); s >= 0; --s)
            if (Available[s])
                return static_cast<tTGXModes>(s);
    }
    return Current;
}

// ---- icon bar --------------------------------------------------------------------------------

tIcons IconBarMove(tIcons Current, bool Right, bool AllIcons, bool SyncIcon)
{
    // With all icons shown, a move is one step in tIcons order, so the order of that enum is the
    // order on the bar. The end checks must come first, or the cast would give a value outside the
    // enum.
    if (AllIcons) {
        if (Right)
            return Current == IconExit ? Current : static_cast<tIcons>(Current + 1);
        return Current == IconSettings ? Current : static_cast<tIcons>(Current - 1);
    }
    // Here the bar holds just Settings, Sync and Exit, which aren't neighbours in the enum, so the
    // steps are spelled out. Any other current icon stays where it is.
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

// Shared by Right and Down at the end of the grid. Without wrapping, or in music mode, the step
// keeps its default Kind, which callers compare with None and replace by a step that holds the
// current position.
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

// Items fill the grid column by column, so moving vertically changes the index by 1 and
// horizontally by the row count. Kind tells the caller whether to shift the selection, load
// another part of the list or leave the grid. An unknown key returns the current position.
tGridStep GridKey(const tGridState& S, const QString& Key)
{
    // A row count of zero or less is treated as one row, so the column arithmetic still has a
    // usable step.
    const int rc = S.RowCount > 0 ? S.RowCount : 1;
    const int rowOffset = static_cast<int>(S.Row) - static_cast<int>(RowA);
    tGridStep none;
    none.ItemIndex = S.ItemIndex;
    none.Row = S.Row;
    if (Key == QLatin1String("Left")) {
        if (S.ItemIndex >= rc)
            return Moved(S.ItemIndex - rc, S.Row, "Left", true);
        // Left in the first column wraps to the last item. The Count check keeps an empty list
        // from giving index -1, and the row is derived anew because the last column may be only
        // partly filled.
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
        // True only if an item exists one column further on. With 3 rows and 10 items, index 6
        // moves to 9, while 7 has no neighbour at 10 and wraps or stays.
        if (S.ItemIndex <= S.Count - rc - 1)
            return Moved(S.ItemIndex + rc, S.Row, "Right", true);
        const tGridStep w = WrapToStart(S);
        return w.Kind == tGridStep::None ? none : w;
    }
    if (Key == QLatin1String("Up")) {
        if (S.Row > RowA && S.Row <= RowE)
            return Moved(S.ItemIndex > 0 ? S.ItemIndex - 1 : 0, static_cast<tRowTypes>(S.Row - 1), "Up", true);
        // From the top row, Up leaves the grid but keeps the item index in the step. Music has its
        // own menu row above the covers; the other views go to RowTop.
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
        // Above the bottom row, Down goes to the next item in the same column. If the column ends
        // early because the list does, it wraps or stays, even while something is playing.
        if (rowOffset < rc - 1) {
            if (S.ItemIndex <= S.Count - 2)
                return Moved(S.ItemIndex + 1, static_cast<tRowTypes>(S.Row + 1), "Down", true);
            return wrap();
        }
        // From the bottom row the now-playing icon takes precedence over the next column. The item
        // stays the same, so no new details are requested.
        if (S.Playing)
            return Moved(S.ItemIndex, RowNowPlayingIcon, "Down", false);
        // Down continues at the top of the next column, hence the direction Right. With 3 rows,
        // index 2 in RowC becomes index 3 in RowA.
        if (S.ItemIndex <= S.Count - 2)
            return Moved(S.ItemIndex + 1, RowA, "Right", true);
        return wrap();
    }
    return none;
}

namespace {

// Returns nullptr for a slot outside the list, so the carousel checks can probe computed positions
// without testing bounds themselves.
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

// Slots are also laid out by column, so slot 0 and slot rc are the tops of the first two columns.
// A spacer or an album with an index above 0 there means the carousel can move.
bool CarouselLeftMoves(const QList<tCDCover>& Slots, int RowCount, int SelectedSlot)
{
    const int rc = RowCount > 0 ? RowCount : 1;
    if (IsSpacer(Slots, 0) || ShowsAlbumAfterFirst(Slots, 0) || ShowsAlbumAfterFirst(Slots, rc))
        return true;
    // From the fourth column on, the top of the selected slot's own column decides. With 2 rows,
    // slot 7 gives 7 / 2 * 2 = 6.
    if (SelectedSlot >= rc * 3)
        return ShowsAlbumAfterFirst(Slots, (SelectedSlot / rc) * rc);
    return false;
}

bool CarouselRightMoves(const QList<tCDCover>& Slots, int RowCount, int Columns, int SelectedSlot)
{
    const int rc = RowCount > 0 ? RowCount : 1;
    // Top slot of the last column; subtracting rc gives the top of the column before it, mirroring
    // the check on the left side.
    const int lastTop = (Columns - 1) * rc;
    if (IsSpacer(Slots, lastTop) || ShowsAlbumAfterFirst(Slots, lastTop) || ShowsAlbumAfterFirst(Slots, lastTop - rc))
        return true;
    // Unlike the left check, this one looks at the column after the selected one: with 2 rows,
    // slot 7 leads to slot 8.
    if (SelectedSlot >= rc * 3)
        return ShowsAlbumAfterFirst(Slots, (SelectedSlot / rc + 1) * rc);
    return false;
}

// Changes only the row and passes the item index through unchanged, unlike Down in GridKey. While
// playing, a spacer below the selection counts as the end of the column, so focus goes to the
// now-playing icon from there too.
tGridStep CarouselDown(const tGridState& S, const QList<tCDCover>& Slots, int SelectedSlot)
{
    const int rc = S.RowCount > 0 ? S.RowCount : 1;
    const bool bottom = static_cast<int>(S.Row) - static_cast<int>(RowA) == rc - 1;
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
    // At most two moves wait at a time; a further one is dropped and reported with false, which
    // limits how far the list can run on after the keys are released.
    if (Queue.size() >= 2)
        return false;
    Queue.append(Move);
    return true;
}

// The labels stand in columns of 13, numbered from top to bottom. Left and Right therefore change
// the index by 13, and a move without a target label keeps the index.
tColumnStep ColumnListKey(int Index, int LabelCount, const QString& Key)
{
    tColumnStep st{Index, false};
    if (Key == QLatin1String("Left")) {
        if (Index > 12)
            st.Index = Index - 13;
    } else if (Key == QLatin1String("Right")) {
        // With 30 labels, index 16 moves to 29, while 17 stays because there is no label 30.
        if (Index < LabelCount - 13)
            st.Index = Index + 13;
    } else if (Key == QLatin1String("Up")) {
        // Indexes 0, 13, 26 and so on head a column; Up from them leaves the list instead of going
        // to the end of the previous column. Down does run on from 12 to 13.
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
    // Tested before the series flag, so a title that is both a box set parent and a series parent
    // opens as a box set.
    if (Title.SeriesBoxSetParent || Title.MediaType == mtCols)
        return tCoverOpen::BoxSet;
    // The enhanced view needs both the setting and loaded series XML; otherwise the plain series
    // screen opens.
    if (Title.TVSeriesParent)
        return Title.SeriesInfo.XMLLoaded && EnhancedTVSeriesView ? tCoverOpen::SeriesEnhanced : tCoverOpen::Series;
    return tCoverOpen::Details;
}

// ---- launcher links --------------------------------------------------------------------------

namespace {

const char* const kPathTokens[] = {"%appdata%", "%programfiles(x86)%", "%programfiles%", "%windir%", "%system%"};

QString WithoutTrailingSlash(QString folder)
{
    // Stops at one character, so the root folder "/" is kept.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

// Maps the Windows folder tokens to Linux folders, ignoring case. An unknown token gives an empty
// string.
QString TokenFolder(const QString& Token)
{
    const QString t = Token.toLower();
    if (t == QLatin1String("%appdata%")) {
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        if (!xdg.isEmpty())
            return WithoutTrailingSlash(xdg);
        return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    if (t == QLatin1String("%programfiles(x86)%") || t == QLatin1String("%programfiles%"))
        return QStringLiteral("/opt");
    if (t == QLatin1String("%windir%") || t == QLatin1String("%system%"))
        return QStringLiteral("/usr/bin");
    return QString();
}

// Expands one kind of token per path: the first in kPathTokens order that occurs, wherever it
// stands, with all its occurrences replaced. Without a Folder function the token is simply
// removed.
QString ExpandLinkPath(const QString& Path, const std::function<QString(const QString& Token)>& Folder)
{
    for (const char* token : kPathTokens) {
        const QString t = QString::fromLatin1(token);
        if (!Path.contains(t, Qt::CaseInsensitive))
            continue;
        QString out = Path;
        out.replace(t, Folder ? Folder(t) : QString(), Qt::CaseInsensitive);
        return out;
    }
    return Path;
}

bool IsWindowsShellLink(const tLink& Link)
{
    QString path = Link.fPath;
    // Backslashes become slashes so that the last section is the file name for Windows paths too:
    // "C:\Windows\Explorer.exe" yields "Explorer.exe", which matches regardless of case.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString file = path.section(QLatin1Char('/'), -1).trimmed();
    return file.compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0 ||
        Link.fParams.trimmed().startsWith(QLatin1String("shell:"), Qt::CaseInsensitive);
}

QStringList LinkArguments(const QString& Params)
{
    // Double quotes keep words together, so --title "My Film" gives two arguments.
    return QProcess::splitCommand(Params);
}

// Chooses the program and arguments for a web address without starting it. Anything but http or
// https with a host is refused before a browser is looked up, and then Program is not set.
tBrowserStart BrowserStart(const QString& BrowserForURLs, const QString& URL,
    const std::function<QString(const QString& Executable)>& FindExecutable)
{
    tBrowserStart st;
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
        // The names are tried in order and the first one found wins. The address follows the
        // options as a separate argument, so no shell quoting is needed.
        for (const QString& exe : b.Executables) {
            const QString found = FindExecutable ? FindExecutable(exe) : QString();
            if (!found.isEmpty()) {
                st.Program = found;
                st.Arguments = b.Options;
                st.Arguments << URL;
                return st;
            }
        }
    }
    // Reached when the setting names none of the listed browsers or none of its executables was
    // found. The desktop's default handler then opens the address, without window options.
    st.Program = QStringLiteral("xdg-open");
    st.Arguments = QStringList{URL};
    return st;
}

// Names are matched exactly, including case; an unknown name returns the default-constructed
// start.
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
        // PowerDVD is the one player here with a command tail. Each part brings its own leading
        // space, and the other options are added only when set.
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

// The averages of the picture last sampled, by rectangle: the glow colours ask for the same
// rectangles of the same background after every change of row. A changed picture has another
// cache key.
struct tCompColorMemo
{
    qint64 Picture = 0;
    std::map<std::array<double, 4>, QRgb> Averages;
};
thread_local tCompColorMemo CompColorMemo;

QRgb AverageColor(const QImage& Picture, double X1, double Y1, double W1, double H1);

} // namespace

// Returns the average colour of a rectangle, from the memo when the same picture and rectangle
// were asked for before. A null picture gives opaque black and leaves the memo alone.
QRgb CalcCompColor(const QImage& Picture, double X1, double Y1, double W1, double H1)
{
    if (Picture.isNull())
        return qRgba(0, 0, 0, 255);
    tCompColorMemo& memo = CompColorMemo;
    // The averages belong to one picture, so they must be cleared together with the change of key,
    // or a new background would get the old one's colours.
    if (memo.Picture != Picture.cacheKey()) {
        memo.Picture = Picture.cacheKey();
        memo.Averages.clear();
    }
    const std::array<double, 4> rect{X1, Y1, W1, H1};
    const auto it = memo.Averages.find(rect);
    if (it != memo.Averages.end())
        return it->second;
    const QRgb average = AverageColor(Picture, X1, Y1, W1, H1);
    // Caps the memo at 256 rectangles per picture; further ones are still computed, just not kept.
    if (memo.Averages.size() < 256)
        memo.Averages.emplace(rect, average);
    return average;
}

namespace {

QRgb AverageColor(const QImage& Picture, double X1, double Y1, double W1, double H1)
{
    const QImage* img = &Picture;
    QImage converted;
    const QImage::Format f = Picture.format();
    // These three formats store a pixel as one 32-bit value in QRgb layout, which the scan line
    // cast below relies on. Anything else is converted first.
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) {
        converted = Picture.convertToFormat(QImage::Format_RGB32);
        img = &converted;
    }
    const qint64 bw = img->width(), bh = img->height();
    // The rectangle is given on a 1920 x 1080 screen and scaled to the picture: in one 3840 pixels
    // wide, X1 = 100 becomes column 200.
    const qint64 x = static_cast<qint64>(std::nearbyint(bw * X1 / 1920));
    const qint64 y = static_cast<qint64>(std::nearbyint(bh * Y1 / 1080));
    qint64 w = static_cast<qint64>(std::nearbyint(bw * W1 / 1920));
    qint64 h = static_cast<qint64>(std::nearbyint(H1 * bh / 1080));
    // A thin rectangle can round to nothing in a small picture; one pixel is the minimum, which
    // also avoids a division by zero.
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    // Taken before clipping, so the divisor is the whole rectangle and any part outside the
    // picture counts as black.
    const qint64 pixelCount = w * h;
    quint64 r = 0, g = 0, b = 0;
    const qint64 top = std::max<qint64>(y, 0), bottom = std::min(y + h - 1, bh - 1);
    const qint64 left = std::max<qint64>(x, 0), right = std::min(x + w - 1, bw - 1);
    if (left <= right) {
        for (qint64 row = top; row <= bottom; ++row) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img->constScanLine(static_cast<int>(row)));
            // Red and blue, green and alpha summed side by side in 16-bit halves: 256 pixels of
            // at most 255 each fit a half, so the halves are emptied every 256 pixels.
            qint64 col = left;
            while (col <= right) {
                const qint64 end = std::min(right + 1, col + 256);
                quint32 rb = 0, ga = 0;
                for (; col < end; ++col) {
                    const quint32 p = line[col];
                    rb += p & 0x00FF00FFu;
                    ga += (p >> 8) & 0x00FF00FFu;
                }
                // Red sits in the upper half of rb and blue in the lower; green is the lower half
                // of ga, whose upper half, alpha, is left unused.
                r += rb >> 16;
                b += rb & 0xFFFFu;
                g += ga & 0xFFFFu;
            }
        }
    }
    if (pixelCount <= 0)
        return qRgba(0, 0, 0, 255);
    return qRgba(static_cast<int>(r / pixelCount), static_cast<int>(g / pixelCount), static_cast<int>(b / pixelCount), 255);
}

} // namespace

bool IsLightColor(QRgb C)
{
    // The channels weigh equally: grey 126 sums to 378 and is light, grey 125 sums to 375 and is
    // not.
    return qRed(C) + qGreen(C) + qBlue(C) > 377;
}
