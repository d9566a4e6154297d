// Mouse, touch and on-screen remote input of the main form: every click or gesture selects
// an element and hands a key to the key dispatcher (posted to this form's own view).
#include "frontend/shell/TGX_PointerInput.h"

#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PointerLogic.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

namespace {

// Runs f and shows a std::exception under the handler's name instead of letting it travel into the
// event loop; other exception types pass through. Only what f does before it returns is covered,
// so a key that is merely posted is handled outside this guard.
template <class F>
void Guarded(const QString& handler, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(handler, e));
    }
}

bool InMusicUpperRows(tRowTypes r)
{
    // A range test on the enum's order: a row inserted between these two values counts as an upper
    // row too. Callers name RowMusicCat, RowPlaylists and RowMusicGenres separately where they
    // want them.
    return r >= RowMusicMenu && r <= RowNowPlayingIcon; // music menu, the grid, the now-playing icon
}

// Routes the view's mouse, wheel and touch events to the form.
class PointerFilter : public QObject
{
public:
    // Both the parent and the object name are needed: the parent ties the filter's life to the
    // form, and RemovePointerFilter finds the filter by that name among the form's direct
    // children.
    PointerFilter(TForm1* form) : QObject(form), form_(form) { setObjectName(QStringLiteral("PointerFilter")); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1* form_;
};


// A click that backs out: the key Back, as the remote's.
void BackClick(TForm1& Form, const QString& Handler)
{
    Guarded(Handler, [&] { Form.PostKey(vk::VK_BACK); });
}

void ImageModeLinkClick(tTGXModes Slot)
{
    // Indexed by the mode's value, so the order must follow tTGXModes: ImageTGXModeMovieClick is
    // the fifth entry and is right only while Movie is 4.
    static const char* const names[] = {"ImageModeLink01Click", "ImageModeLink02Click", "ImageModeLink03Click",
        "ImageModeLink04Click", "ImageTGXModeMovieClick", "ImageModeLink06Click",
        "ImageTGXModeMusicClick", "ImageModeLink08Click", "ImageModeLink09Click",
        "ImageModeLink10Click", "ImageModeLink11Click"};
    // The bound keeps a mode beyond Link11 from reading past the table; such a mode gets the
    // general name.
    const QString handler = Slot <= Link11 ? QLatin1String(names[Slot]) : QStringLiteral("ImageModeLinkClick");
    Guarded(handler, [&] {
        // Neither update takes the mode as an argument, so the choice is stored in NewMode before
        // they run.
        NewMode = Slot;
        MainScreen().UpdateModeBar();
        MainScreen().UpdateMode();
    });
}

// Walks the selection from its present row up to the icon bar, one row at a time, redrawing after
// each step. The tests are separate ifs on purpose: each step leaves Row at a value that a later
// test picks up. From RowPlaylists, for example, the walk goes to RowMusicMenu and the last block
// then takes it to RowTop.
void ImageIconBarClick()
{
    Guarded(QStringLiteral("ImageIconBarClick"), [&] {
        const bool walks = InMusicUpperRows(Row) || Row == RowMusicCat || Row == RowPlaylists || Row == RowMusicGenres;
        if (!walks)
            return;
        if (Row == RowPlaylists) {
            Row = RowMusicMenu;
            MusicScreens().UpdateMusicMenu();
            MusicScreens().UpdatePlaylistLabels();
            Pump();
        }
        if (Row == RowMusicGenres) {
            Row = RowMusicMenu;
            MusicScreens().UpdateMusicMenu();
            MusicScreens().UpdateMusicGenreLabels();
            Pump();
        }
        // The now-playing icon enters the grid from below at RowE, and the loop that follows
        // carries on from there.
        if (Row == RowNowPlayingIcon) {
            Row = RowE;
            Views().UpdateDetails();
            Views().ShiftCoverArt(QStringLiteral("Up"));
            Pump();
        }
        // The order from RowE down to RowB lets one pass of the loop climb several rows; in the
        // reverse order it would stop after one. From RowC with ItemIndex 12 it goes to RowB with
        // 11, then to RowA with 10.
        for (tRowTypes r : {RowE, RowD, RowC, RowB}) {
            if (Row == r) {
                // ItemIndex drops by one per row climbed and stops at 0, so it does not turn
                // negative here.
                if (ItemIndex > 0)
                    --ItemIndex;
                // Relies on RowA to RowE having consecutive values in the enum.
                Row = static_cast<tRowTypes>(r - 1);
                Views().UpdateDetails();
                Views().ShiftCoverArt(QStringLiteral("Up"));
                Pump();
            }
        }
        if (Row == RowA) {
            // Movie mode has no music menu between the wall and the icon bar, so it hides the
            // details and goes straight to RowTop. Other modes stop at RowMusicMenu, which the
            // next block picks up.
            if (TGXMode == Movie) {
                Views().ToggleDetails(false);
                Row = RowTop;
                MainScreen().UpdateIcons();
                Views().ShiftCoverArt(QStringLiteral("Up"));
            } else {
                Row = RowMusicMenu;
                MusicScreens().UpdateMusicMenu();
                Views().ShiftCoverArt(QStringLiteral("Up"));
            }
            Pump();
        }
        if (Row == RowMusicMenu || Row == RowMusicCat) {
            // Row is changed before the redraws, so the music menu and the icons are drawn for the
            // new row.
            Row = RowTop;
            MusicScreens().UpdateMusicCat();
            MusicScreens().UpdateMusicMenu();
            MainScreen().UpdateIcons();
            Pump();
        }
    });
}

void ImageChevron1Click(TForm1& Form)
{
    // Serves both chevrons, hence the name without a number. A fault during the walk is caught by
    // the guard inside ImageIconBarClick and shown under that name, not this one.
    Guarded(QStringLiteral("ImageChevronClick"), [&] {
        if (InMusicUpperRows(Row))
            ImageIconBarClick();
        else if (Row == RowTop)
            Form.PostKey(vk::VK_UP);
    });
}

void IconClick(TForm1& Form, tIcons Icon, const QString& HandlerName)
{
    Guarded(HandlerName, [&] {
        // Settings, sync and exit work in every mode; the remaining icons can be newly selected
        // only in Movie mode.
        const bool movieOnly = Icon != IconSettings && Icon != IconSync && Icon != IconExit;
        // From a lower row a click only brings the selection up to the icon bar and posts no key.
        // On RowB in Movie mode, a first click on the sort icon ends at RowTop, and a second one
        // selects the icon and posts Return.
        if (InMusicUpperRows(Row) || Row == RowPlaylists || Row == RowMusicGenres) {
            ImageIconBarClick();
        } else if (IconNum != Icon && Row == RowTop && (!movieOnly || TGXMode == Movie)) {
            IconNum = Icon;
            MainScreen().UpdateIcons();
            Form.PostKey(vk::VK_RETURN);
        } else if (IconNum == Icon) {
            Form.PostKey(vk::VK_RETURN);
        }
    });
}

void ImageFanArtBackgroundClick()
{
    Guarded(QStringLiteral("ImageFanArtBackgroundClick"), [&] {
        // Flips between -1 and 0; any other row also goes back to -1. The fan art is then shown
        // again so that the change appears.
        FARow = FARow == -1 ? 0 : -1;
        Views().ShowFanArt(Breadcrumb >= 0 ? Breadcrumb : TitleIndex);
    });
}

// A key-down handed to the dispatcher at once, as the gestures' bracket keys are.
void DispatchNow(TForm1& Form, quint16 Key)
{
    // Runs the key handler before returning, whereas PostKey leaves the key for later.
    QChar none(0);
    Form.FormKeyDown(&Form, Key, none, 0);
}

// The gesture area under a scene point: one of the details / processing controls when it is
// visible there, else the scaled layout.
QString GestureControlAt(TForm1* form, const QPointF& scenePos)
{
    // The first visible control under the point wins, so where they overlap the order decides.
    // PerformGesture treats all three alike.
    for (const char* n : {"ImageDetailsBlank", "LabelProcessing", "LabelProcessingStatus"}) {
        const ui::TControl* c = form->FindControl(QLatin1String(n));
        if (c && c->isVisible() && c->AbsoluteRect().contains(scenePos))
            return QLatin1String(n);
    }
    return QStringLiteral("ScaledLayout");
}

// Strokes in progress (one form per program).
QList<QPointF> gStroke;
// Kept in view coordinates, while gStroke holds scene points. Touches and pans share gStroke, so
// the start of either discards what the other had collected.
QPointF gPanPos;

} // namespace

// Connects controls to their handlers by name. The handlers keep the form's pointer, so they must
// not be called once the form is gone. Binding again replaces the earlier handlers instead of
// adding to them.
void BindPointerHandlers(TForm1& Form)
{
    TForm1* form = &Form;
    auto bind = [form](const QString& name, std::function<void()> f) {
        // A name without a control is passed over in silence, so a misspelt name shows only as a
        // click that does nothing.
        if (ui::TControl* c = form->FindControl(name))
            c->OnClick = [f](ui::TControl*) { f(); };
    };
    const struct
    {
        const char* name;
        tTGXModes mode;
    } modeSlots[] = {
        {"ImageModeLink01", Link01}, {"ImageModeLink02", Link02}, {"ImageModeLink03", Link03},
        {"ImageModeLink04", Link04}, {"ImageTGXModeMovie", Movie}, {"ImageModeLink06", Link06},
        {"ImageTGXModeMusic", Music}, {"ImageModeLink08", Link08}, {"ImageModeLink09", Link09},
        {"ImageModeLink10", Link10}, {"ImageModeLink11", Link11}};
    // The mode is copied into the handler because the table is local and gone by the time of a
    // click.
    for (const auto& s : modeSlots)
        bind(QLatin1String(s.name), [m = s.mode] { ImageModeLinkClick(m); });
    bind(QStringLiteral("ImageIconBar"), [] { ImageIconBarClick(); });
    bind(QStringLiteral("ImageChevron1"), [form] { ImageChevron1Click(*form); });
    bind(QStringLiteral("ImageChevron2"), [form] { ImageChevron1Click(*form); });
    // The two sync pictures, ImageSyncGIF and ImageSync, lead to the same icon, so a click works
    // on whichever is shown.
    const struct
    {
        const char* name;
        tIcons icon;
        const char* handler;
    } icons[] = {
        {"ImageSettings", IconSettings, "ImageSettingsClick"}, {"ImageSyncGIF", IconSync, "ImageSyncClick"},
        {"ImageSync", IconSync, "ImageSyncClick"}, {"ImageMovieTV", IconMovieTV, "ImageMovieTVClick"},
        {"ImageWatched", IconWatched, "ImageWatchedClick"}, {"ImageGenre", IconGenre, "ImageGenreClick"},
        {"ImageCats", IconCats, "ImageCatsClick"}, {"ImageSort", IconSort, "ImageSortClick"},
        {"ImageFilter", IconFilter, "ImageFilterClick"}, {"ImageSearch", IconSearch, "ImageSearchClick"},
        {"ImageWatchList", IconWatchList, "ImageWatchListClick"}, {"ImageExit", IconExit, "ImageExitClick"}};
    for (const auto& i : icons)
        bind(QLatin1String(i.name), [form, icon = i.icon, h = QString::fromLatin1(i.handler)] { IconClick(*form, icon, h); });
    bind(QStringLiteral("ImageDetailsBlank"), [form] { BackClick(*form, QStringLiteral("ImageDetailsBlankClick")); });
    bind(QStringLiteral("ImageScreenSaver1"), [form] { ImageScreenSaver1Click(*form); });
    bind(QStringLiteral("Rectangle_Backdrop"), [form] { ImageScreenSaver1Click(*form); });
    bind(QStringLiteral("ImageScreenSaver2"), [form] { BackClick(*form, QStringLiteral("ImageScreenSaver2Click")); });
    // Set by hand because bind only fills OnClick; a single click gets no handler here.
    if (ui::TControl* c = form->FindControl(QStringLiteral("ImageSyncErrorsBackground")))
        c->OnDblClick = [form](ui::TControl*) { BackClick(*form, QStringLiteral("ImageSyncErrorsBackgroundDblClick")); };
    // The four buttons share one handler, so a fault in any of them is shown as
    // Image_SeriesBackButtonClick.
    for (const char* n : {"Image_SeriesBackButton", "Image_NowPlaying_BackButton", "Image_AlbumDetails_BackButton",
             "Image_FanArtBackButton"})
        bind(QLatin1String(n), [form] { Image_SeriesBackButtonClick(*form); });
    bind(QStringLiteral("ImageFanArtBackground"), [] { ImageFanArtBackgroundClick(); });
    const struct
    {
        const char* name;
        quint16 key;
    } remote[] = {
        {"Back", vk::VK_BACK}, {"OK", vk::VK_RETURN}, {"Up", vk::VK_UP}, {"Down", vk::VK_DOWN}, {"Left", vk::VK_LEFT},
        {"Right", vk::VK_RIGHT}, {"Play", vk::VK_PLAY}, {"Pause", vk::VK_PAUSE}, {"Stop", vk::VK_MEDIA_STOP},
        {"Prev", vk::VK_MEDIA_PREV_TRACK}, {"Next", vk::VK_MEDIA_NEXT_TRACK}};
    for (const auto& r : remote) {
        // The entry "OK" gives the control "Remote_Image_OK" and, in a fault message, the handler
        // "Remote_Image_OKClick".
        const QString n = QStringLiteral("Remote_Image_") + QLatin1String(r.name);
        bind(n, [form, handler = n + QStringLiteral("Click"), k = r.key] { Guarded(handler, [&] { form->PostKey(k); }); });
    }
}

void ImageScreenSaver1Click(TForm1& Form) { BackClick(Form, QStringLiteral("ImageScreenSaver1Click")); }

void Image_SeriesBackButtonClick(TForm1& Form) { BackClick(Form, QStringLiteral("Image_SeriesBackButtonClick")); }

void PerformGesture(TForm1& Form, int Gesture, const QString& ControlName)
{
    // The control matters only as a yes or no: over the details or processing controls, or
    // anywhere else. Other names all count as elsewhere.
    const bool details = ControlName == QLatin1String("ImageDetailsBlank") ||
        ControlName == QLatin1String("LabelProcessing") ||
        ControlName == QLatin1String("LabelProcessingStatus");
    switch (GestureAction(static_cast<tGesture>(Gesture), details)) {
    case tGestureAction::GotoFirst: Form.PostKey(vk::VK_MEDIA_PREV_TRACK); break;
    case tGestureAction::GotoLast: Form.PostKey(vk::VK_MEDIA_NEXT_TRACK); break;
    // The jumps by ten run the key handler at once, while the first and last jumps above are
    // posted like a click's key.
    case tGestureAction::Left10: DispatchNow(Form, vk::VK_OEM_4); break;
    case tGestureAction::Right10: DispatchNow(Form, vk::VK_OEM_6); break;
    case tGestureAction::None: break;
    }
}

// Mouse, wheel and touch events of the view.
bool PointerFilter::eventFilter(QObject* /*watched*/, QEvent* event)
{
    TForm1* form = form_;
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* te = static_cast<QTouchEvent*>(event);
        // A second finger abandons the stroke. If one finger stays down, its next point starts a
        // new stroke.
        if (te->points().size() != 1) {
            gStroke.clear();
            return false;
        }
        const QPointF p = form->mapToScene(te->points().first().position().toPoint());
        if (event->type() == QEvent::TouchBegin)
            gStroke.clear();
        // The end point is added before the test below, so the stroke holds at least one point
        // when first() is read.
        gStroke.append(p);
        if (event->type() == QEvent::TouchEnd) {
            const tGesture g = ClassifyStroke(gStroke);
            // The area is judged by where the stroke began, not where the finger left, and must be
            // read before the stroke is cleared.
            const QString over = GestureControlAt(form, gStroke.first());
            gStroke.clear();
            if (g != tGesture::None) {
                PerformGesture(*form, static_cast<int>(g), over);
                // Ends the event here, so that a swipe is not also taken as a click.
                return true;
            }
        }
        return false; // a tap goes on as a mouse click
    }
    case QEvent::Wheel: {
        // Touchpad pans arrive as wheel events with a phase and pixel deltas: they are
        // strokes like touches. A plain wheel does nothing (the screens do not scroll).
        auto* we = static_cast<QWheelEvent*>(event);
        if (we->phase() == Qt::ScrollBegin) {
            gStroke.clear();
            gPanPos = we->position();
            gStroke.append(form->mapToScene(gPanPos.toPoint()));
        } else if (we->phase() == Qt::ScrollUpdate && !gStroke.isEmpty()) {
            // The pan's points run against the pixel deltas: starting at x 400, two deltas of -30
            // give 430 and then 460.
            gPanPos -= QPointF(we->pixelDelta());
            gStroke.append(form->mapToScene(gPanPos.toPoint()));
        } else if (we->phase() == Qt::ScrollEnd && !gStroke.isEmpty()) {
            const tGesture g = ClassifyStroke(gStroke);
            const QString over = GestureControlAt(form, gStroke.first());
            gStroke.clear();
            if (g != tGesture::None)
                PerformGesture(*form, static_cast<int>(g), over);
        }
        // True for each wheel event, with or without a stroke, which keeps the view from scrolling
        // by itself.
        return true;
    }
    default:
        return false;
    }
}

// Installs the pointer filter on the view (called once by the wiring).
void InstallPointerFilter(TForm1* form)
{
    // Without this attribute Qt does not deliver touch events to the viewport, and the touch cases
    // of the filter would not run.
    form->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    form->viewport()->installEventFilter(new PointerFilter(form));
    form->setMouseTracking(true);
}

// Takes the filter off the view before the form goes: the view outlives the form's own part
// and still receives events while it is torn down.
void RemovePointerFilter(TForm1* form)
{
    // The search goes by object name because PointerFilter has no Q_OBJECT and cannot be looked up
    // by its type. The list is a copy, so deleting children in the loop does not disturb it.
    const auto filters = form->findChildren<QObject*>(QStringLiteral("PointerFilter"), Qt::FindDirectChildrenOnly);
    for (QObject* filter : filters) {
        if (QWidget* view = form->viewport())
            view->removeEventFilter(filter);
        // Deleting the filter also takes it off the form's child list, so the form does not delete
        // it a second time.
        delete filter;
    }
}

// Tells two failures apart: a missing file returns false, while a file that exists but cannot be
// loaded throws EReadError. A null Image throws as well, but only when the file exists.
bool LoadBitmapFile(ui::TImage* Image, const QString& FileName)
{
    if (!QFileInfo::exists(FileName))
        return false;
    if (!Image || !Image->LoadFromFile(FileName))
        throw EReadError(QStringLiteral("Cannot load the picture ") + FileName);
    return true;
}
