// The main form's sync-error screens: the YES/NO prompt that offers a sync's error log, the
// full-screen viewer that pages through it, their keys and clicks, the wait of a finished
// movie sync for the user's answers, and the two reports written when the form closes.
// What the screens show is computed in frontend/sync/TGX_SyncErrors.
#include "TGX_KeyState.h"
#include "TGX_Main.h"

#include "frontend/data/TGX_MusicPlayback.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncErrors.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {

// The prompt panel's picture: the skin's, else a plain rounded panel of the same size.
QImage PromptPanelPicture()
{
    const QString file = ProgramDir() + QStringLiteral("Skins/") + Settings.TGXSkin + QStringLiteral("/SyncError_Background.png");
    QImage img;
    if (QFileInfo::exists(file) && img.load(file))
        return img;
    return ui::skin::PanelPicture(1400, 800, 24);
}

// Waits while Row stays at the given row; false when the program starts closing.
bool WaitWhileRow(tRowTypes row)
{
    while (Row == row) {
        SleepMs(10);
        if (Closing)
            return false;
        Pump();
    }
    return true;
}

QString PromptTypeOfRow()
{
    return Row == RowArtCacheErrorPrompt ? QStringLiteral("ArtCache") : QString();
}

}   // namespace

void TForm1::CreateSyncErrorControls()
{
    Rectangle_Backdrop = new ui::TRectangle(ScaledLayout, QStringLiteral("Rectangle_Backdrop"));
    Rectangle_Backdrop->SetBounds(0, 0, 1920, 1080);
    Rectangle_Backdrop->SetFillColor(Qt::black);
    Rectangle_Backdrop->SetStrokeNone();
    Rectangle_Backdrop->SetVisible(false);

    auto label = [](ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal h, qreal size) {
        auto* l = new ui::TLabel(parent, name);
        l->SetBounds(x, y, w, h);
        l->SetFont(QStringLiteral("Arial"), size);
        l->SetFontColor(Qt::white);
        l->SetHorzAlign(ui::TTextAlign::Center);
        l->SetWordWrap(true);
        return l;
    };

    ImageSyncErrorBackground = new ui::TImage(ScaledLayout, QStringLiteral("ImageSyncErrorBackground"));
    ImageSyncErrorBackground->SetBounds(260, 140, 1400, 800);
    ImageSyncErrorBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    ImageSyncErrorBackground->SetVisible(false);
    SyncError_Label_Header = label(ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Header"), 80, 110, 1240, 200, 40);
    SyncError_Label_Yes = label(ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Yes"), 360, 380, 300, 100, 52);
    SyncError_Label_No = label(ImageSyncErrorBackground, QStringLiteral("SyncError_Label_No"), 740, 380, 300, 100, 52);
    SyncError_Label_Footer = label(ImageSyncErrorBackground, QStringLiteral("SyncError_Label_Footer"), 80, 570, 1240, 140, 24);
    SyncError_Label_Yes->OnClick = [this](ui::TControl*) { SyncError_Label_YesClick(this); };
    SyncError_Label_No->OnClick = [this](ui::TControl*) { SyncError_Label_NoClick(this); };

    // The viewer covers the screen; its label is taller than the screen and moves up a
    // page (1000 units) at a time.
    ImageSyncErrorsBackground = new ui::TImage(ScaledLayout, QStringLiteral("ImageSyncErrorsBackground"));
    ImageSyncErrorsBackground->SetBounds(0, 0, 1920, 1080);
    ImageSyncErrorsBackground->SetClipChildren(true);
    ImageSyncErrorsBackground->SetVisible(false);
    SyncErrors_Label_Errors = new ui::TLabel(ImageSyncErrorsBackground, QStringLiteral("SyncErrors_Label_Errors"));
    SyncErrors_Label_Errors->SetBounds(40, 40, 1840, 63);
    SyncErrors_Label_Errors->SetFont(QStringLiteral("DejaVu Sans Mono"), 18);   // 21 units a line
    SyncErrors_Label_Errors->SetFontColor(QColor(0xF8, 0xF8, 0xFF));
    SyncErrors_Label_Errors->SetHorzAlign(ui::TTextAlign::Leading);
    SyncErrors_Label_Errors->SetVertAlign(ui::TTextAlign::Leading);
    SyncErrors_Label_Errors->SetWordWrap(false);
    SyncErrors_Label_Errors->SetHitTest(false);
}

void TForm1::ShowSyncErrorPrompt(const QString& PromptType)
{
    try {
        const tSyncErrorPrompt p = SyncErrorPrompt(PromptType, SettingsIndex, MusicSyncInProgress);
        Row = p.ArtCache ? RowArtCacheErrorPrompt : RowSyncErrorPrompt;
        if (ImageSyncErrorBackground->Bitmap().isNull())
            ImageSyncErrorBackground->SetBitmap(PromptPanelPicture());
        ImageSyncErrorBackground->SetVisible(true);
        ImageSyncErrorBackground->BringToFront();
        // The music screensaver stays on top until it ends.
        if (MusicScreenSaverRunning)
            MusicScreens().BringMusicScreenSaverToFront();
        SyncError_Label_Yes->SetText(p.Yes);
        SyncError_Label_No->SetText(p.No);
        SyncError_Label_Header->SetText(p.Header);
        SyncError_Label_Yes->SetFontColor(QColor::fromRgba(p.YesColor));
        SyncError_Label_No->SetFontColor(QColor::fromRgba(p.NoColor));
        SyncError_Label_Footer->SetText(p.Footer);
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSyncErrorPrompt"), e));
    }
}

void TForm1::ShowSyncErrors()
{
    try {
        Row = RowSyncErrors;
        Rectangle_Backdrop->SetOpacity(1);
        Rectangle_Backdrop->SetVisible(true);
        Rectangle_Backdrop->BringToFront();
        ImageSyncErrorsBackground->SetVisible(true);
        ImageSyncErrorsBackground->BringToFront();
        const tSyncErrorsView v = SyncErrorsView(ShowErrorType, SettingsIndex);
        SyncErrors_Label_Errors->SetText(v.Text);
        SyncErrors_Label_Errors->SetHeight(v.Height);
        SettingsIndex = v.Page;
        SyncErrors_Label_Errors->SetY(v.Top);
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSyncErrors"), e));
    }
}

namespace {

// A click on YES or NO selects it, repaints the prompt and answers it as Enter would.
void ClickAnswer(TForm1& form, int answer, const QString& routine)
{
    try {
        SettingsIndex = answer;
        form.ShowSyncErrorPrompt(PromptTypeOfRow());
        form.PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(routine, e));
    }
}

}   // namespace

void TForm1::SyncError_Label_YesClick(QObject*)
{
    ClickAnswer(*this, 0, QStringLiteral("SyncError_Label_YesClick"));
}

void TForm1::SyncError_Label_NoClick(QObject*)
{
    ClickAnswer(*this, 1, QStringLiteral("SyncError_Label_NoClick"));
}

bool TForm1::SyncErrorRowKey(const QString& Key)
{
    // Closing either screen returns to the sync row, or during a music sync to the row
    // that was current before it.
    auto leave = [] { Row = MusicSyncInProgress ? PrevRow : RowSync; };
    if (Row == RowSyncErrorPrompt || Row == RowArtCacheErrorPrompt) {
        if (Key == QLatin1String("Left")) {
            if (SettingsIndex > 0)
                SettingsIndex = 0;
            ShowSyncErrorPrompt(PromptTypeOfRow());
        } else if (Key == QLatin1String("Right")) {
            if (SettingsIndex < 1)
                SettingsIndex = 1;
            ShowSyncErrorPrompt(PromptTypeOfRow());
        } else if (Key == QLatin1String("EnterOK")) {
            leave();
            ImageSyncErrorBackground->SetVisible(false);
        }
        // Back, Up and Down do nothing: the prompt must be answered.
        return true;
    }
    if (Row == RowSyncErrors) {
        if (Key == QLatin1String("Up")) {
            if (SettingsIndex > 0)
                --SettingsIndex;
            ShowSyncErrors();
        } else if (Key == QLatin1String("Down")) {
            ++SettingsIndex;
            ShowSyncErrors();
        } else if (Key == QLatin1String("EnterOK") || Key == QLatin1String("Back")) {
            leave();
            ImageSyncErrorsBackground->SetVisible(false);
            Rectangle_Backdrop->SetVisible(false);
        }
        return true;
    }
    return false;
}

bool TForm1::OfferMovieSyncErrors()
{
    SettingsIndex = 1;   // NO preselected
    ShowSyncErrorPrompt(QString());
    if (!WaitWhileRow(RowSyncErrorPrompt))
        return false;
    if (SettingsIndex == 0) {
        ShowErrorType = QStringLiteral("MovieSyncErrors");
        ShowSyncErrors();
        if (!WaitWhileRow(RowSyncErrors))
            return false;
    }
    // An artwork-caching prompt that came due while this one was up.
    if (ShowArtCacheErrorPrompt) {
        ShowArtCacheErrorPrompt = false;
        TempRow = Row;
        SettingsIndex = 1;
        ShowSyncErrorPrompt(QStringLiteral("ArtCache"));
        if (!WaitWhileRow(RowArtCacheErrorPrompt))
            return false;
        if (SettingsIndex == 0) {
            ShowErrorType = QStringLiteral("MovieArtCacheErrors");
            ShowSyncErrors();
            if (!WaitWhileRow(RowSyncErrors))
                return false;
        }
        Row = TempRow;
    }
    return true;
}

void TForm1::OutofSyncTitlesReport()
{
    try {
        const TDateTime nowValue = DelphiNow();
        const QString now = FixedDateText(nowValue) + QLatin1Char(' ') + FixedTimeText(nowValue);

        // Every title listed: reset the view's filters, rebuilding only when one changed.
        bool changed = false;
        if (ShowMediaType != mtNotSet) {
            ShowMediaType = mtNotSet;
            changed = true;
        }
        for (QString* filter : {&GenreFilter, &CatFilter})
            if (*filter != QLatin1String("ShowAll")) {
                *filter = QStringLiteral("ShowAll");
                changed = true;
            }
        if (SortMethod != SortTitleAsc && SortMethod != SortColNumAsc) {
            SortMethod = SortTitleAsc;
            changed = true;
        }
        if (!ShowWatched) {
            ShowWatched = true;
            changed = true;
        }
        if (ShowWatchList) {
            ShowWatchList = false;
            changed = true;
        }
        QString* const searches[] = {&SearchFilterTitle,     &SearchFilterDescription, &SearchFilterActors,
                                     &SearchFilterDirectors, &SearchFilterWriters,     &SearchFilterProducers};
        bool searching = false;
        for (QString* s : searches)
            searching = searching || !s->isEmpty();
        if (searching) {
            for (QString* s : searches)
                s->clear();
            changed = true;
        }
        if (changed)
            Views().SortMovies();

        QList<tReportTitle> titles;
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            for (int i = 0; i < SortedTitles.Count(); ++i) {
                const int t = SortedTitles.Objects.value(i, -1);
                if (t < 0 || t >= MovieDB.Title.size())
                    continue;
                const tTitle& title = MovieDB.Title.at(t);
                titles.append({title.Title, title.CollectionNum, title.Watched, title.WatchedTGX});
            }
        }
        WriteReport(QStringLiteral("Logs/TGX Out of Sync Titles Report.txt"), OutofSyncTitlesReportLines(titles, now));

        MusicMenuIndex = 8;
        MusicScreens().SortMusic();
        QList<tReportAlbum> albums;
        {
            QMutexLocker lock(&CriticalSection_DBLoad);
            for (int i = 0; i < SortedAlbums.Count(); ++i) {
                const int a = SortedAlbums.Objects.value(i, -1);
                if (a < 0 || a >= MusicDB.Albums.size())
                    continue;
                const tMusic& album = MusicDB.Albums.at(a);
                albums.append({album.AlbumArtist, album.Album, album.ID});
            }
        }
        WriteReport(QStringLiteral("Logs/Albums sorted by Album Artist Report.txt"), AlbumArtistReportLines(albums, now));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("OutofSyncTitlesReport"), e));
    }
}
