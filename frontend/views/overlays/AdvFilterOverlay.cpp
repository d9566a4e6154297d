// The advanced filter overlay's controls, its drawing, its keys and its clicks.
#include "frontend/views/overlays/AdvFilterOverlay.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/views/movies/TGX_CoverImages.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "frontend/views/movies/TGX_TitleList.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiEffects.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDate>

// Shows and edits a set of movie filters in one panel, on a working copy that stays apart from the
// values in force until Apply. Create builds the controls once, and Show repaints them all from
// the working globals and the cursor (AdvFilterIndex, AdvFilCol). Keys arrive in RowKey, which
// lets AdvFilterKey change copies of cursor and values, stores them and then repaints, applies or
// closes. Clicks set the same cursor globals, repaint and post a Return key, so mouse and keyboard
// end in the same key handling.
QString AdvFilterDiscTypeName(int Position)
{
    static const char* const names[5] = {"", "4K Ultra HD", "Blu-ray", "HD DVD", "DVD"};
    return Position >= 0 && Position < 5 ? QString::fromLatin1(names[Position]) : QString();
}

QString AdvFilterFormatName(int Position)
{
    // The list of formats is defined elsewhere, so its size sets the upper limit here and a
    // position past its end gives an empty name.
    const QStringList& formats = AdvancedFilterFormats();
    return Position >= 0 && Position < formats.size() ? formats.at(Position) : QString();
}

QString AdvFilterAudioName(int Position)
{
    // Positions 6 to 9 name the title list's own types; the others have shorter display names.
    static const char* const shown[17] = {"", "Dolby Digital", "Dolby Digital Surround EX", "Dolby Digital Plus",
        "Dolby TrueHD", "Dolby Atmos", nullptr, nullptr, nullptr, nullptr, "DTS-HD High Res.", "DTS:X",
        "DTS Headphone:X", "Auro", "MPEG Audio", "PCM (Uncompressed)", "Other"};
    if (Position < 0 || Position > 16)
        return QString();
    // Position 0 holds an empty string, not a null pointer, so it returns here with an empty name;
    // only the null entries 6 to 9 go on to the list below.
    if (shown[Position])
        return QString::fromLatin1(shown[Position]);
    return AdvancedFilterAudioTypes().value(Position);
}

QString FormatWithText(const QString& Format, const QString& Argument)
{
    QString out = Format;
    // Only the first %s is replaced, and by position, so a %s inside the argument stays as it is.
    // "Only %s" with "DVD" gives "Only DVD"; a format without %s comes back unchanged and the
    // argument is dropped.
    const int at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        out.replace(at, 2, Argument);
    return out;
}

namespace {

// The position is relative to the parent, here the overlay's background. The fixed height of 36
// fits the spacing of about 48 between the item lines.
ui::TLabel* Line(ui::TControl* parent, const char* name, qreal x, qreal y, qreal w)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetBounds(x, y, w, 36);
    l->SetFont(QStringLiteral("Verdana"), 24);
    l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    return l;
}

ui::TLabel* Centred(ui::TControl* parent, const char* name, qreal y)
{
    // The label spans 660, the width of the background, so its text is centred on the whole panel;
    // the two widths have to change together.
    ui::TLabel* l = Line(parent, name, 0, y, 660);
    l->SetHorzAlign(ui::TTextAlign::Center);
    return l;
}

// Read anew at each use, so the year steps follow the calendar while the program keeps running.
int CurrentYear()
{
    return QDate::currentDate().year();
}

} // namespace

// Must run before Show or a click, since both use the controls and the host stored here. The click
// handlers capture this, so the screen has to outlive its controls.
void tAdvFilterOverlayScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tAdvFilterOverlayControls& c = Controls_;
    // Every other control is created under this picture and placed relative to it, so showing or
    // hiding the picture does the same for the whole overlay.
    c.ImageAdvFilterBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageAdvFilterBackground"));
    c.ImageAdvFilterBackground->SetBounds(950, 168, 660, 585);
    c.ImageAdvFilterBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageAdvFilterBackground->SetVisible(false);
    ui::TImage* bg = c.ImageAdvFilterBackground;
    c.AdvFilter_Label_Header = Centred(bg, "AdvFilter_Label_Header", 22);
    c.AdvFilter_Label_Header->SetHitTest(false);
    const char* const names[6] = {"AdvFilter_Label01_DiscTypes", "AdvFilter_Label02_VideoFormats",
        "AdvFilter_Label03_AudioFormats", "AdvFilter_Label04_MinRating", "AdvFilter_Label05_MaxRating",
        "AdvFilter_Label06_IncludeUnrated"};
    const int ys[6] = {73, 121, 170, 218, 267, 315};
    const char* const routines[6] = {"AdvFilter_Label01_DTClick", "AdvFilter_Label02_VFClick", "AdvFilter_Label03_AFClick",
        "AdvFilter_Label04_MinRClick", "AdvFilter_Label05_MaxRClick", "AdvFilter_Label06_IUClick"};
    // The array counts from 0, the cursor from 1: Lines[2] is item 3. Names, heights and click
    // routines are parallel arrays and must keep the same order.
    for (int i = 0; i < 6; ++i) {
        c.Lines[i] = Line(bg, names[i], 42, ys[i], 660 - 84);
        const QString routine = QString::fromLatin1(routines[i]);
        // The routine name is captured by value because the local string is gone by the time a
        // click arrives.
        c.Lines[i]->OnClick = [this, i, routine](ui::TControl*) { ItemClick(i + 1, routine); };
    }
    c.AdvFilter_Image_MinStars = new ui::TImage(bg, QStringLiteral("AdvFilter_Image_MinStars"));
    c.AdvFilter_Image_MinStars->SetBounds(80, 363, 175, 33);
    c.AdvFilter_Image_MaxStars = new ui::TImage(bg, QStringLiteral("AdvFilter_Image_MaxStars"));
    c.AdvFilter_Image_MaxStars->SetBounds(404, 363, 175, 33);
    c.AdvFilter_Glow_MinStars = new ui::TGlowEffect(c.AdvFilter_Image_MinStars, QStringLiteral("AdvFilter_Glow_MinStars"));
    c.AdvFilter_Glow_MaxStars = new ui::TGlowEffect(c.AdvFilter_Image_MaxStars, QStringLiteral("AdvFilter_Glow_MaxStars"));
    // Both glows stay off until Show finds the cursor on item 7; the glow marks the chosen
    // picture, which has no font colour to change.
    for (ui::TGlowEffect* glow : {c.AdvFilter_Glow_MinStars, c.AdvFilter_Glow_MaxStars}) {
        glow->SetGlowColor(QColor(0xFF, 0xD7, 0x00));
        glow->SetEnabled(false);
    }
    c.AdvFilter_Image_MinStars->OnClick = [this](ui::TControl*) { RangeEndClick(0); };
    c.AdvFilter_Image_MaxStars->OnClick = [this](ui::TControl*) { RangeEndClick(1); };
    c.AdvFilter_Label07_Stars = Centred(bg, "AdvFilter_Label07_Stars", 362);
    c.AdvFilter_Label07_Stars->SetText(QStringLiteral("to"));
    // The label is as wide as the panel and lies across both star pictures, so it must let clicks
    // through to them.
    c.AdvFilter_Label07_Stars->SetHitTest(false);
    c.AdvFilter_Label08_Years = Line(bg, "AdvFilter_Label08_Years", 42, 409, 100);
    c.AdvFilter_Label08_MinYear = Line(bg, "AdvFilter_Label08_MinYear", 142, 409, 80);
    c.AdvFilter_Label08_To = Line(bg, "AdvFilter_Label08_To", 222, 409, 60);
    c.AdvFilter_Label08_MaxYear = Line(bg, "AdvFilter_Label08_MaxYear", 282, 409, 80);
    // Show places each of these labels at the right edge of the one before, which works only when
    // their widths follow their texts. The positions given above are just a start.
    for (ui::TLabel* l : {c.AdvFilter_Label08_Years, c.AdvFilter_Label08_MinYear, c.AdvFilter_Label08_To,
             c.AdvFilter_Label08_MaxYear})
        l->SetAutoSize(true);
    c.AdvFilter_Label08_Years->SetHitTest(false);
    c.AdvFilter_Label08_To->SetHitTest(false);
    c.AdvFilter_Label08_MinYear->OnClick = [this](ui::TControl*) { RangeEndClick(2); };
    c.AdvFilter_Label08_MaxYear->OnClick = [this](ui::TControl*) { RangeEndClick(3); };
    c.AdvFilter_Label09_Apply = Centred(bg, "AdvFilter_Label09_Apply", 465);
    c.AdvFilter_Label10_Cancel = Centred(bg, "AdvFilter_Label10_Cancel", 528);
    c.AdvFilter_Label09_Apply->OnClick = [this](ui::TControl*) {
        ItemClick(9, QStringLiteral("AdvFilter_Label09_ApplyClick"));
    };
    c.AdvFilter_Label10_Cancel->OnClick = [this](ui::TControl*) {
        ItemClick(10, QStringLiteral("AdvFilter_Label10_CancelClick"));
    };
}

// Returns a snapshot: changing it has no effect on the globals until SetWorkingAdvFilters writes
// it back. A field added to tAdvFilterValues has to be copied in this function, its setter and the
// applied pair alike.
tAdvFilterValues WorkingAdvFilters()
{
    tAdvFilterValues v;
    v.DiscTypes = NewAdvFilDiscTypes;
    v.Formats = NewAdvFilFormats;
    v.Audio = NewAdvFilAudio;
    v.MinRating = NewAdvFilMinRating;
    v.MaxRating = NewAdvFilMaxRating;
    v.ShowUnrated = NewAdvFilShowUnrated;
    v.MinStars = NewAdvFilMinStars;
    v.MaxStars = NewAdvFilMaxStars;
    v.MinYear = NewAdvFilMinYear;
    v.MaxYear = NewAdvFilMaxYear;
    return v;
}

void SetWorkingAdvFilters(const tAdvFilterValues& V)
{
    NewAdvFilDiscTypes = V.DiscTypes;
    NewAdvFilFormats = V.Formats;
    NewAdvFilAudio = V.Audio;
    NewAdvFilMinRating = V.MinRating;
    NewAdvFilMaxRating = V.MaxRating;
    NewAdvFilShowUnrated = V.ShowUnrated;
    NewAdvFilMinStars = V.MinStars;
    NewAdvFilMaxStars = V.MaxStars;
    NewAdvFilMinYear = V.MinYear;
    NewAdvFilMaxYear = V.MaxYear;
}

// Only reads the working values and the cursor, so callers must store their changes in the globals
// first. Errors derived from std::exception end in a message here and do not reach the caller.
void tAdvFilterOverlayScreen::Show()
{
    try {
        const tAdvFilterOverlayControls& c = Controls_;
        const auto tr = Translation.get();
        const QString region = Settings.Region;
        QString help = tr->fHelpAdvancedFilters;
        // The help text may have several lines but the header has one, so line breaks become
        // blanks. The replacement is done on a local copy, not on the translation.
        help.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        c.AdvFilter_Label_Header->SetText(QStringLiteral("* ") + help + QStringLiteral(" *"));
        // In the first three items 0 means no restriction and picks the "show all" text; any other
        // position is named inside the translated format.
        c.Lines[0]->SetText(NewAdvFilDiscTypes == 0 ? tr->fAdvFilShowAllDiscTypes
                                                    : FormatWithText(tr->fAdvFilShowXDiscTypeOnly, AdvFilterDiscTypeName(NewAdvFilDiscTypes)));
        c.Lines[1]->SetText(NewAdvFilFormats == 0 ? tr->fAdvFilShowAllFormats
                                                  : FormatWithText(tr->fAdvFilShowXFormatOnly, AdvFilterFormatName(NewAdvFilFormats)));
        c.Lines[2]->SetText(NewAdvFilAudio == 0 ? tr->fAdvFilShowAllAudio
                                                : FormatWithText(tr->fAdvFilShowXAudioOnly, AdvFilterAudioName(NewAdvFilAudio)));
        c.Lines[3]->SetText(tr->fAdvFilMinParRating + QStringLiteral(": [") + QString::number(NewAdvFilMinRating) +
            QStringLiteral("] ") + GetRating(region, NewAdvFilMinRating, false));
        c.Lines[4]->SetText(tr->fAdvFilMaxParRating + QStringLiteral(": [") + QString::number(NewAdvFilMaxRating) +
            QStringLiteral("] ") + GetRating(region, NewAdvFilMaxRating, false));
        // The name for unrated titles is the region's text for rating 0, so the line uses the same
        // wording as the rating lines above.
        c.Lines[5]->SetText(tr->fInclude + QStringLiteral(" ") + GetRating(region, 0, false) + QStringLiteral(":  ") +
            (NewAdvFilShowUnrated ? tr->fYes : tr->fNo));
        PutStarsImage(c.AdvFilter_Image_MinStars, NewAdvFilMinStars, White);
        PutStarsImage(c.AdvFilter_Image_MaxStars, NewAdvFilMaxStars, White);

        // Years: the caption and the three labels one after the other.
        QString years = tr->fMusicMenuYears;
        // An empty translation has no first character to read or write, so it is left alone.
        if (!years.isEmpty())
            years[0] = years.at(0).toUpper();
        c.AdvFilter_Label08_Years->SetText(years + QStringLiteral(":  "));
        c.AdvFilter_Label08_MinYear->SetText(QString::number(NewAdvFilMinYear));
        c.AdvFilter_Label08_To->SetText(QStringLiteral("  -  "));
        c.AdvFilter_Label08_MaxYear->SetText(QString::number(NewAdvFilMaxYear));
        ui::TLabel* const chain[4] = {c.AdvFilter_Label08_Years, c.AdvFilter_Label08_MinYear, c.AdvFilter_Label08_To,
            c.AdvFilter_Label08_MaxYear};
        // The texts must be set before this loop, as it uses their widths. With the caption at 42
        // and widths of 100, 80 and 60 the others land at 142, 222 and 282; a caption 10 wider
        // moves all three by 10.
        for (int i = 1; i < 4; ++i)
            chain[i]->SetX(chain[i - 1]->X() + chain[i - 1]->Width());
        c.AdvFilter_Label09_Apply->SetText(tr->fApply);
        c.AdvFilter_Label10_Cancel->SetText(tr->fCancel);

        // Everything light sky blue, then the item under the cursor.
        const QColor blue = QColor::fromRgba(ui::claColors::LightSkyBlue), white = QColor::fromRgba(ui::claColors::White);
        // Nothing records which item was highlighted last, so each paint first takes every
        // highlight off and then sets one. An AdvFilterIndex outside 1..10 leaves none.
        for (ui::TLabel* l : c.Lines)
            l->SetFontColor(blue);
        for (ui::TLabel* l : {c.AdvFilter_Label_Header, c.AdvFilter_Label07_Stars, c.AdvFilter_Label08_Years,
                 c.AdvFilter_Label08_MinYear, c.AdvFilter_Label08_To, c.AdvFilter_Label08_MaxYear,
                 c.AdvFilter_Label09_Apply, c.AdvFilter_Label10_Cancel})
            l->SetFontColor(blue);
        c.AdvFilter_Image_MinStars->SetOpacity(0.5);
        c.AdvFilter_Image_MaxStars->SetOpacity(0.5);
        c.AdvFilter_Glow_MinStars->SetEnabled(false);
        c.AdvFilter_Glow_MaxStars->SetEnabled(false);
        if (AdvFilterIndex >= 1 && AdvFilterIndex <= 6) {
            c.Lines[AdvFilterIndex - 1]->SetFontColor(white);
        } else if (AdvFilterIndex == 7) {
            // Items 7 and 8 hold two ends each, so AdvFilCol decides: 0 is the minimum, any other
            // value the maximum.
            ui::TImage* star = AdvFilCol == 0 ? c.AdvFilter_Image_MinStars : c.AdvFilter_Image_MaxStars;
            star->SetOpacity(1);
            (AdvFilCol == 0 ? c.AdvFilter_Glow_MinStars : c.AdvFilter_Glow_MaxStars)->SetEnabled(true);
        } else if (AdvFilterIndex == 8) {
            (AdvFilCol == 0 ? c.AdvFilter_Label08_MinYear : c.AdvFilter_Label08_MaxYear)->SetFontColor(white);
        } else if (AdvFilterIndex == 9) {
            c.AdvFilter_Label09_Apply->SetFontColor(white);
        } else if (AdvFilterIndex == 10) {
            c.AdvFilter_Label10_Cancel->SetFontColor(white);
        }
        c.ImageAdvFilterBackground->SetBitmap(OverlayBackgroundPicture(QStringLiteral("ImageAdvFilterBackground"), 660, 585));
        // The picture appears only after texts, positions and colours are set, so an outdated
        // state is not shown first; Pump follows when the panel is complete and in front.
        c.ImageAdvFilterBackground->SetVisible(true);
        c.ImageAdvFilterBackground->BringToFront();
        Pump();
        SleepMs(100);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowAdvancedFilters"), e));
    }
}

void tAdvFilterOverlayScreen::ItemClick(int Item, const QString& Routine)
{
    try {
        // The cursor may still be on a range end's row, so Row goes back to RowAdvFilter; the
        // posted Return is then handled for the clicked item.
        Row = RowAdvFilter;
        AdvFilterIndex = Item;
        Show();
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Routine, e));
    }
}

void tAdvFilterOverlayScreen::RangeEndClick(int End)
{
    static const char* const routines[4] = {"AdvFilter_Image_MinStarsClick", "AdvFilter_Image_MaxStarsClick",
        "AdvFilter_Label08_MinYClick", "AdvFilter_Label08_MaxYClick"};
    try {
        // The step works on this copy. If it throws, the working values stay as they were, though
        // Row and the cursor have already moved.
        tAdvFilterValues v = WorkingAdvFilters();
        switch (End) {
        case 0:
            // Each range end has its own row. Index and column are set along with it, so that Show
            // highlights the end that was clicked.
            Row = RowAdvFilterMinStars;
            AdvFilterIndex = 7;
            AdvFilCol = 0;
            AdvFilterMinStarsStep(v);
            break;
        case 1:
            Row = RowAdvFilterMaxStars;
            AdvFilterIndex = 7;
            AdvFilCol = 1;
            AdvFilterMaxStarsStep(v);
            break;
        case 2:
            Row = RowAdvFilterMinYear;
            AdvFilterIndex = 8;
            AdvFilCol = 0;
            AdvFilterMinYearStep(v, CurrentYear());
            break;
        // Takes 3 and any unexpected number as the maximum year; the routine name in the handler
        // below falls back to entry 3 in the same way.
        default:
            Row = RowAdvFilterMaxYear;
            AdvFilterIndex = 8;
            AdvFilCol = 1;
            AdvFilterMaxYearStep(v, CurrentYear());
            break;
        }
        // Has to come before Show, which reads the globals and would otherwise paint the values
        // from before the step.
        SetWorkingAdvFilters(v);
        Show();
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QString::fromLatin1(routines[End < 0 || End > 3 ? 3 : End]), e));
    }
}

void tAdvFilterOverlayScreen::Hide()
{
    // Hide may be called before Create, when the picture is still null.
    if (Controls_.ImageAdvFilterBackground)
        Controls_.ImageAdvFilterBackground->SetVisible(false);
}

// The parameter hides the global Row, so the answer depends on the argument alone and not on where
// the cursor is.
bool tAdvFilterOverlayScreen::OwnsRow(tRowTypes Row) const
{
    return Row == RowAdvFilter || Row == RowAdvFilterMinStars || Row == RowAdvFilterMaxStars || Row == RowAdvFilterMinYear ||
        Row == RowAdvFilterMaxYear;
}

void tAdvFilterOverlayScreen::RowKey(const QString& Key)
{
    // Cursor and values go in as copies, and AdvFilterKey reports through them and its return
    // value what is to be done. The overlay's globals are changed only after it returns.
    tAdvFilterCursor c{Row, AdvFilterIndex, AdvFilCol};
    tAdvFilterValues v = WorkingAdvFilters();
    const tOverlayAction action = AdvFilterKey(c, v, OverlayKeyFromName(Key), CurrentYear());
    Row = c.Row;
    AdvFilterIndex = c.Index;
    AdvFilCol = c.Col;
    // Stored before the switch because the repaint reads the globals, not these copies.
    SetWorkingAdvFilters(v);
    switch (action) {
    case tOverlayAction::Repaint: Views().ShowAdvancedFilters(); break;
    case tOverlayAction::Apply:
        // The values go in force before SortMovies runs, so the sort can work with the new filter.
        SetAppliedAdvFilters(v);
        Hide();
        Views().SortMovies();
        break;
    // The applied values stay untouched. The working values keep the edits made so far; nothing
    // here sets them back.
    case tOverlayAction::Close:
        Hide();
        Row = RowTop;
        break;
    // The remaining actions need no drawing; changes to cursor and values are already stored.
    default: break;
    }
}

// Same field order as WorkingAdvFilters, but from the globals without the New prefix, which Apply
// writes through SetAppliedAdvFilters.
tAdvFilterValues AppliedAdvFilters()
{
    tAdvFilterValues v;
    v.DiscTypes = AdvFilDiscTypes;
    v.Formats = AdvFilFormats;
    v.Audio = AdvFilAudio;
    v.MinRating = AdvFilMinRating;
    v.MaxRating = AdvFilMaxRating;
    v.ShowUnrated = AdvFilShowUnrated;
    v.MinStars = AdvFilMinStars;
    v.MaxStars = AdvFilMaxStars;
    v.MinYear = AdvFilMinYear;
    v.MaxYear = AdvFilMaxYear;
    return v;
}

// Overwrites the whole set at once, so a caller that wants to change one value starts from
// AppliedAdvFilters.
void SetAppliedAdvFilters(const tAdvFilterValues& V)
{
    AdvFilDiscTypes = V.DiscTypes;
    AdvFilFormats = V.Formats;
    AdvFilAudio = V.Audio;
    AdvFilMinRating = V.MinRating;
    AdvFilMaxRating = V.MaxRating;
    AdvFilShowUnrated = V.ShowUnrated;
    AdvFilMinStars = V.MinStars;
    AdvFilMaxStars = V.MaxStars;
    AdvFilMinYear = V.MinYear;
    AdvFilMaxYear = V.MaxYear;
}
