// The genre and category check lists: controls, drawing, check boxes, keys and clicks.
#include "frontend/views/overlays/CheckListOverlay.h"

#include "shared/TGX_Types_Shared.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QPainter>

// Draws and drives two check lists, genres and categories, in one shared panel; the global Row
// tells which of them is open. Paint lays out columns, boxes and buttons from the stored entries,
// the selected names and a cursor index. Indices 0..n-1 are entries, and those from n on are the
// three buttons. Clicks set that index and post a Return key. RowKey then ticks or unticks the
// entry, or sets the filter word, hides the panel and has the movies sorted.
QStringList tCheckListColumn::Lines() const
{
    return Text().isEmpty() ? QStringList() : Text().split(QStringLiteral("\r\n"));
}

// Draws each line in a band of fixed height instead of using the font's own line spacing. Paint
// places the check boxes with the same LinePitch, so text and boxes stay level all the way down.
void tCheckListColumn::Paint(QPainter* painter)
{
    const QStringList lines = Lines();
    if (lines.isEmpty())
        return;
    painter->save();
    painter->setFont(ui::MakeFont(TextSettings().Font));
    painter->setPen(FontColor());
    painter->setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(0, i * LinePitch, Width(), LinePitch);
        // Lines that would start below the control are skipped; one that starts inside it is still
        // drawn.
        if (line.top() > Height())
            break;
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, ui::AcceleratorText(lines.at(i)));
    }
    painter->restore();
}

namespace {

struct tListGeometry
{
    // The two constants below are filled by position, so the order of these fields matters.
    int Columns;
    qreal X, Y, Width;
    qreal ColumnX[4];
    qreal BoxPitch, BoxOffset;
};

// A box starts at column * BoxPitch + BoxOffset, 44 left of its text in both lists: genre column 1
// has its box at 375 + 106 = 481 and its text at 525, category column 1 at 476 and 520. The fourth
// genre position is an unused filler.
const tListGeometry kGenres{3, 268, 176, 1300, {150, 525, 900, 0}, 375, 106};
const tListGeometry kCats{4, 40, 24, 1840, {80, 520, 960, 1400}, 440, 36};

ui::TLabel* CheckListCaption(ui::TControl* parent, const char* name, qreal size)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetFont(QStringLiteral("Verdana"), size);
    l->SetHorzAlign(ui::TTextAlign::Center);
    l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    return l;
}

} // namespace

void tCheckListOverlayScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tCheckListOverlayControls& c = Controls_;
    // Both lists use this one picture as parent. The size is that of a list without rows; Paint
    // sets position, width and height for the list it shows.
    c.ImageGenresBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageGenresBackground"));
    c.ImageGenresBackground->SetBounds(kGenres.X, kGenres.Y, kGenres.Width, 166);
    c.ImageGenresBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageGenresBackground->SetVisible(false);
    c.CheckList_Rectangle_Focus = new ui::TRectangle(c.ImageGenresBackground, QStringLiteral("CheckList_Rectangle_Focus"));
    // The fill is mostly transparent, so the entry under the cursor stays readable, and the frame
    // takes no clicks away from the box it surrounds.
    c.CheckList_Rectangle_Focus->SetFillColor(QColor(255, 255, 255, 56));
    c.CheckList_Rectangle_Focus->SetStroke(QColor(0xFF, 0xD7, 0x00), 3);
    c.CheckList_Rectangle_Focus->SetCornerRadius(8);
    c.CheckList_Rectangle_Focus->SetHitTest(false);
    c.CheckList_Rectangle_Focus->SetVisible(false);
    const char* const names[4] = {"Genres_Label_Left", "Genres_Label_Center", "Genres_Label_Right", "Genres_Label_FarRt"};
    // All four columns are made once for both lists; Paint hides the fourth for genres.
    for (int i = 0; i < 4; ++i) {
        auto* col = new tCheckListColumn(c.ImageGenresBackground, QString::fromLatin1(names[i]));
        col->SetFont(QStringLiteral("Verdana"), 28);
        col->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
        col->SetHitTest(false);
        c.Columns[i] = col;
    }
    c.Genres_Label_ShowAnyOf = CheckListCaption(c.ImageGenresBackground, "Genres_Label_ShowAnyOf", 28);
    c.Genres_Label_ShowOnly = CheckListCaption(c.ImageGenresBackground, "Genres_Label_ShowOnly", 28);
    c.Genres_Label_ShowALL = CheckListCaption(c.ImageGenresBackground, "Genres_Label_ShowALL", 40);
    // The first argument is the button's place behind the last entry: 0 match any, 1 match all, 2
    // clear. Texts and bounds come with each Paint.
    c.Genres_Label_ShowAnyOf->OnClick = [this](ui::TControl*) {
        ButtonClick(0, QStringLiteral("Genres_Label_ShowAnyOfClick"));
    };
    c.Genres_Label_ShowOnly->OnClick = [this](ui::TControl*) {
        ButtonClick(1, QStringLiteral("Genres_Label_ShowOnlyClick"));
    };
    c.Genres_Label_ShowALL->OnClick = [this](ui::TControl*) {
        ButtonClick(2, QStringLiteral("Genres_Label_ShowALLClick"));
    };
}

void tCheckListOverlayScreen::MatchCheckboxes(QList<ui::TImage*>& boxes, int n, const QString& stem)
{
    // Boxes belong to entry numbers, not names, so a list of unchanged length keeps its boxes even
    // when its entries differ; Paint sets their pictures anew.
    if (boxes.size() == n)
        return;
    // The list must be cleared right after the deletion, or it would keep pointers to deleted
    // boxes.
    qDeleteAll(boxes);
    boxes.clear();
    for (int i = 0; i < n; ++i) {
        // CheckBoxClick reads list and entry number back from this name, so the stem has to end
        // with its only underscore, as in GenreCheckBox_7.
        auto* box = new ui::TImage(Controls_.ImageGenresBackground, stem + QString::number(i));
        box->SetSize(32, 32);
        box->SetWrapMode(ui::TImageWrapMode::Fit);
        box->SetHitTest(true);
        box->SetVisible(false);
        box->OnClick = [this](ui::TControl* sender) { CheckBoxClick(sender); };
        boxes.append(box);
    }
}

// Called at the start of each Paint, so the boxes follow the database when the number of genres or
// categories changes.
void tCheckListOverlayScreen::CreateCheckboxes()
{
    try {
        tCheckListOverlayControls& c = Controls_;
        MatchCheckboxes(c.GenreCheckboxes, MovieDB.MyGenres.size(),
            QStringLiteral("GenreCheckBox_"));
        MatchCheckboxes(c.CatCheckboxes, MovieDB.MyCats.size(),
            QStringLiteral("CatCheckBox_"));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("CreateCheckboxes"), e));
    }
}

void tCheckListOverlayScreen::Paint(bool Cats, int Index, const QStringList& Selected)
{
    tCheckListOverlayControls& c = Controls_;
    const tListGeometry& g = Cats ? kCats : kGenres;
    const QStringList& entries = Cats ? MovieDB.MyCats : MovieDB.MyGenres;
    CreateCheckboxes();
    const int n = entries.size();
    const tCheckListLayout layout = CheckListLayout(n, g.Columns);
    // 10 rows give 526. The upper buttons then start at 406 and end at 450, and the clear button
    // runs from 454 to 510.
    const qreal height = layout.Rows * 36 + 166;
    c.ImageGenresBackground->SetBounds(g.X, g.Y, g.Width, height);
    c.ImageGenresBackground->SetBitmap(
        OverlayBackgroundPicture(QStringLiteral("ImageGenresBackground"), int(g.Width), int(height)));

    // Column texts: category names with every "&" doubled, genre names as stored.
    for (int col = 0; col < 4; ++col) {
        tCheckListColumn* label = c.Columns[col];
        const bool used = col < g.Columns;
        label->SetVisible(used);
        if (!used)
            continue;
        QStringList lines;
        // A column holds a run of consecutive entries, so First and Length are enough to find its
        // lines.
        for (int k = layout.First[col]; k < layout.First[col] + layout.Length[col]; ++k)
            lines.append(Cats ? QString(entries.at(k)).replace(QLatin1Char('&'), QStringLiteral("&&")) : entries.at(k));
        label->SetText(lines.join(QStringLiteral("\r\n")));
        label->SetBounds(g.ColumnX[col], 20 - 2, g.Columns == 3 ? 375 - 60 : 440 - 60, layout.Rows * tCheckListColumn::LinePitch);
    }

    // Check boxes of the list shown; the other list's are hidden.
    for (ui::TImage* box : Cats ? c.GenreCheckboxes : c.CatCheckboxes)
        box->SetVisible(false);
    QList<ui::TImage*>& boxes = Cats ? c.CatCheckboxes : c.GenreCheckboxes;
    // With the cursor on a button there is no entry to frame, and the button's white text marks it
    // instead.
    c.CheckList_Rectangle_Focus->SetVisible(Index >= 0 && Index < n);
    if (Index >= 0 && Index < n) {
        const int col = layout.ColumnOf(Index), row = layout.RowOf(Index);
        // The frame starts 8 left of the box and ends 8 right of the text. Genre column 1 gives x
        // = 375 + 106 - 8 = 473 and a width of 525 + 315 + 8 - 473 = 375, so it ends at 848, just
        // where the frame of column 2 begins.
        const qreal x = col * g.BoxPitch + g.BoxOffset - 8;
        const qreal textWidth = g.Columns == 3 ? 375 - 60 : 440 - 60;
        c.CheckList_Rectangle_Focus->SetBounds(x, row * tCheckListColumn::LinePitch + 20 - 3, g.ColumnX[col] + textWidth + 8 - x,
            tCheckListColumn::LinePitch);
    }
    // Both limits are needed: CreateCheckboxes reports its own errors and returns, so there may be
    // fewer boxes than entries.
    for (int k = 0; k < boxes.size() && k < n; ++k) {
        const int col = layout.ColumnOf(k), row = layout.RowOf(k);
        ui::TImage* box = boxes.at(k);
        box->SetPosition(col * g.BoxPitch + g.BoxOffset, row * tCheckListColumn::LinePitch + 20);
        // The selection is held by name, not by number, so ticks stay with their entries when the
        // list order changes.
        const bool ticked = Selected.contains(entries.at(k));
        // State and cursor combine into one of four picture names, such as CheckBox_Yes_Selected
        // for a ticked entry under the cursor.
        QString picture = ticked ? QStringLiteral("CheckBox_Yes") : QStringLiteral("CheckBox_No");
        if (k == Index)
            picture += QStringLiteral("_Selected");
        box->SetBitmap(SkinImage(picture));
        box->TagString = picture;
        box->SetVisible(true);
    }

    // Buttons: the one whose values hold the cursor is white.
    const tCheckButton under = CheckListButton(n, Index);
    const auto tr = Translation.get();
    const qreal half = g.Width / 2;
    // The two match buttons share one line, half the width each; the clear button below takes the
    // full width and is taller for its larger font.
    auto place = [&](ui::TLabel* l, const QString& text, qreal x, qreal y, qreal w, tCheckButton b) {
        l->SetText(text);
        l->SetBounds(x, y, w, b == tCheckButton::Clear ? 56 : 44);
        l->SetFontColor(QColor::fromRgba(under == b ? ui::claColors::White : ui::claColors::LightSkyBlue));
        l->BringToFront();
    };
    place(c.Genres_Label_ShowAnyOf, Cats ? tr->fCategoryMatchAny : tr->fGenreMatchAny, 0, height - 120, half,
        tCheckButton::MatchAny);
    place(c.Genres_Label_ShowOnly, Cats ? tr->fCategoryMatchAll : tr->fGenreMatchAll, half, height - 120, half,
        tCheckButton::MatchAll);
    place(c.Genres_Label_ShowALL, Cats ? tr->fCategoryClearFilter : tr->fGenreClearFilter, 0, height - 72, g.Width,
        tCheckButton::Clear);
    c.ImageGenresBackground->SetVisible(true);
    c.ImageGenresBackground->BringToFront();
    Pump();
}

// Passes the genre cursor and selection to Paint; the cursor is not corrected here, Paint copes
// with one outside the entries.
void tCheckListOverlayScreen::ShowGenre()
{
    try {
        Paint(false, GenreIndex, SelGenres);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowGenre"), e));
    }
}

void tCheckListOverlayScreen::ShowCats()
{
    try {
        Paint(true, CatIndex, SelCats);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowCats"), e));
    }
}

void tCheckListOverlayScreen::CheckBoxClick(QObject* Sender)
{
    try {
        const auto* box = qobject_cast<ui::TControl*>(Sender);
        if (!box)
            return;
        const QString name = box->Name();
        // CatCheckBox_12 is cut at the underscore into the list CatCheckBox and the number 12. A
        // part that is no number counts as 0, and an unknown list name changes neither cursor.
        const int cut = name.indexOf(QLatin1Char('_'));
        bool ok = false;
        int number = name.mid(cut + 1).toInt(&ok);
        if (!ok)
            number = 0;
        const QString kind = name.left(cut);
        if (kind == QLatin1String("GenreCheckBox"))
            GenreIndex = number;
        else if (kind == QLatin1String("CatCheckBox"))
            CatIndex = number;
        Host_->PostKey(vk::VK_RETURN);
        if (Row == RowCats)
            ShowCats();
        else
            ShowGenre();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("CheckBoxClick"), e));
    }
}

void tCheckListOverlayScreen::ButtonClick(int Button, const QString& Routine)
{
    try {
        if (Row == RowGenre) {
            // With 40 genres the clear button gives 42, the same index the cursor has when the
            // keys reach that button.
            GenreIndex = MovieDB.MyGenres.size() + Button;
            ShowGenre();
        } else if (Row == RowCats) {
            CatIndex = MovieDB.MyCats.size() + Button;
            ShowCats();
        } else {
            // With neither list open no key is posted, so a stray click cannot press Return on
            // another screen.
            return;
        }
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Routine, e));
    }
}

void tCheckListOverlayScreen::Show()
{
    if (Row == RowCats)
        ShowCats();
    else
        ShowGenre();
}

void tCheckListOverlayScreen::Hide()
{
    // The picture is null until Create has run.
    if (Controls_.ImageGenresBackground)
        Controls_.ImageGenresBackground->SetVisible(false);
}

void tCheckListOverlayScreen::RowKey(const QString& Key)
{
    const bool Cats = Row == RowCats;
    // These are references to the globals, so the code below serves both lists and each change
    // takes effect at once; there is no working copy to apply or discard.
    int& index = Cats ? CatIndex : GenreIndex;
    QStringList& selected = Cats ? SelCats : SelGenres;
    QString& filter = Cats ? CatFilter : GenreFilter;
    const QStringList& entries = Cats ? MovieDB.MyCats : MovieDB.MyGenres;
    const int n = entries.size();
    auto repaint = [&] {
        if (Cats)
            Views().ShowCats();
        else
            Views().ShowGenre();
    };
    const tOverlayKey k = OverlayKeyFromName(Key);
    switch (k) {
    case tOverlayKey::Up:
    case tOverlayKey::Down:
    case tOverlayKey::Left:
    case tOverlayKey::Right:
        // The column count has to match Columns in kCats and kGenres, or the cursor would move
        // differently from what is drawn.
        index = CheckListMove(n, Cats ? 4 : 3, index, k);
        repaint();
        break;
    case tOverlayKey::Enter:
        // Enter on an entry only changes its tick and repaints. The break leaves the outer switch,
        // so the list stays open and nothing is sorted yet.
        if (index >= 0 && index < n) {
            const QString& entry = entries.at(index);
            if (selected.contains(entry))
                selected.removeAll(entry);
            else
                selected.append(entry);
            repaint();
            break;
        }
        // The match buttons change only how the ticked names are combined and leave the ticks
        // alone; clear empties the selection as well.
        switch (CheckListButton(n, index)) {
        case tCheckButton::MatchAny: filter = CheckListFilterWord(tCheckButton::MatchAny); break;
        case tCheckButton::MatchAll: filter = CheckListFilterWord(tCheckButton::MatchAll); break;
        case tCheckButton::Clear:
            filter = CheckListFilterWord(tCheckButton::Clear);
            selected.clear();
            break;
        case tCheckButton::None: break;
        }
        Hide();
        // Comes after filter and selection are set, so the sort can use both.
        Views().SortMovies();
        break;
    case tOverlayKey::Back:
        // Back keeps the ticks made so far and leaves the filter word as it was; no sort is
        // started here.
        Hide();
        Row = RowTop;
        break;
    case tOverlayKey::None: break;
    }
}
