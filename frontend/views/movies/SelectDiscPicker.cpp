// The picker's controls, its drawing, its keys and its clicks.
#include "frontend/views/movies/SelectDiscPicker.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_PlayClickLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

namespace {

const QColor kLine = QColor::fromRgba(ui::claColors::LightSkyBlue);
const QColor kDiscSelected = QColor::fromRgba(ui::claColors::White);

// Makes the header and Cancel. The width of 700 is only a start: Show sets both to the panel's
// final width, which keeps the centred text in the middle.
ui::TLabel* DiscPanelLabel(ui::TControl* parent, const QString& name, qreal y, const QString& text)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetBounds(0, y, 700, 57);
    l->SetFont(QStringLiteral("Default"), 40);
    l->SetFontColor(kLine);
    l->SetHorzAlign(ui::TTextAlign::Center);
    l->SetText(text);
    return l;
}

// Every line and Cancel light sky blue, the highlighted item white.
void HighlightDiscRow(const tSelectDiscControls& c)
{
    // DiscIndex counts the lines from 0, and the number after the last line stands for Cancel:
    // with 3 lines, 0 to 2 are lines and 3 is Cancel. At -1 no line is highlighted.
    const int lines = DiscLabels.size();
    for (const QPointer<ui::TLabel>& l : DiscLabels)
        if (l)
            l->SetFontColor(kLine);
    c.SelectDisc_Label_Cancel->SetFontColor(kLine);
    if (PickerCancelHighlighted(DiscIndex, lines))
        c.SelectDisc_Label_Cancel->SetFontColor(kDiscSelected);
    else if (DiscIndex >= 0 && DiscIndex < lines && DiscLabels.at(DiscIndex))
        DiscLabels.at(DiscIndex)->SetFontColor(kDiscSelected);
}

// The title whose open picker a click refreshes.
int ShownTitle() { return Breadcrumb >= 0 ? Breadcrumb : TitleIndex; }

} // namespace

void tSelectDiscScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tSelectDiscControls& c = Controls_;
    c.ImageSelectDiscBackground = new ui::TImage(Host.Layout(), QStringLiteral("ImageSelectDiscBackground"));
    c.ImageSelectDiscBackground->SetBounds(610, 170, 700, 207);
    c.ImageSelectDiscBackground->SetWrapMode(ui::TImageWrapMode::Stretch);
    c.ImageSelectDiscBackground->SetClipChildren(true);
    c.ImageSelectDiscBackground->SetVisible(false);
    c.SelectDisc_Label_Header =
        DiscPanelLabel(c.ImageSelectDiscBackground, QStringLiteral("SelectDisc_Label_Header"), 10, QStringLiteral("Select Disc to Play"));
    c.SelectDisc_Label_Header->SetHitTest(false);
    c.SelectDisc_Label_Cancel =
        DiscPanelLabel(c.ImageSelectDiscBackground, QStringLiteral("SelectDisc_Label_Cancel"), 145, QStringLiteral("Cancel"));
    c.SelectDisc_Image_ClipWindow = new ui::TImage(c.ImageSelectDiscBackground, QStringLiteral("SelectDisc_Image_ClipWindow"));
    // The clip window is the view and the strip inside it carries the lines. Scrolling moves the
    // strip's Y, and what lies outside the window is cut off.
    c.SelectDisc_Image_ClipWindow->SetBounds(0, 70, 700, 84);
    c.SelectDisc_Image_ClipWindow->SetClipChildren(true);
    c.SelectDisc_Image_DiscLabels = new ui::TImage(c.SelectDisc_Image_ClipWindow, QStringLiteral("SelectDisc_Image_DiscLabels"));
    c.SelectDisc_Image_DiscLabels->SetBounds(0, 0, 700, 58);
    c.SelectDisc_Label_Cancel->OnClick = [this](ui::TControl*) { CancelClick(); };
}

void tSelectDiscScreen::Show() { Show(ShownTitle(), -1, false); }

// A hidden picker is built from Title, Season and Episode, measured and faded in. An open one is
// only recoloured and scrolled to DiscIndex, without a look at those three, so keys and clicks can
// pass -1 and false even while seasons or episodes are listed.
void tSelectDiscScreen::Show(int Title, int Season, bool Episode)
{
    try {
        const tSelectDiscControls& c = Controls_;
        const auto tr = Translation.get();
        c.SelectDisc_Label_Cancel->SetText(tr->fCancel);
        if (!c.ImageSelectDiscBackground->Visible()) {
            for (const QPointer<ui::TLabel>& l : DiscLabels)
                if (l) {
                    // deleteLater keeps the old label alive until the event loop gets to it. Until
                    // then it is hidden and nameless, so it cannot be mistaken for a new line with
                    // the same name.
                    l->SetVisible(false);
                    l->SetName(QString());
                    l->deleteLater();
                }
            DiscLabels.clear();
            // Visible but all but transparent, so the lines are made and measured before the user
            // sees the panel.
            c.ImageSelectDiscBackground->SetOpacity(0.001);
            c.ImageSelectDiscBackground->SetHeight(1000);
            c.ImageSelectDiscBackground->SetVisible(true);
            c.ImageSelectDiscBackground->BringToFront();
            Pump();
            // A title number outside the list gives an empty title instead of a read past the end.
            const tTitle t = Title >= 0 && Title < MovieDB.Title.size() ? MovieDB.Title.at(Title) : tTitle();
            const tPickerMode mode = PickerModeOf(Season, Episode);
            const tPickerLines lines = PickerLines(t, Season, Episode, *tr);
            c.SelectDisc_Label_Header->SetText(lines.Header);
            // The line's number goes into its name, as in "SeasonLabel_2", and LineClick gets it
            // back from there.
            const QString prefix = mode == tPickerMode::Discs ? QStringLiteral("DiscLabel_")
                : mode == tPickerMode::Seasons                ? QStringLiteral("SeasonLabel_")
                                                              : QStringLiteral("EpisodeLabel_");
            QList<int> widths;
            for (int n = 0; n < lines.Lines.size(); ++n) {
                auto* l = new ui::TLabel(c.SelectDisc_Image_DiscLabels, prefix + QString::number(n));
                l->SetBounds(20, n * 50, 100, 47);
                l->SetFont(QStringLiteral("Default"), 32);
                l->SetWordWrap(false);
                l->SetHorzAlign(ui::TTextAlign::Leading);
                l->SetFontColor(kLine);
                l->SetHitTest(true);
                l->SetText(lines.Lines.at(n));
                l->SetWidth(l->TextSize().width() + 4);
                widths << int(l->Width());
                l->OnClick = [this](ui::TControl* s) { LineClick(s); };
                DiscLabels.append(l);
                Pump();
            }
            int w = 0;
            // The callback ignores the text it is given and hands out the measured widths in turn,
            // so it relies on being asked once per line, in line order. Past the end it gives 0.
            const int minWidth = PickerMinWidth(mode, lines.Lines, [&](const QString&) { return widths.value(w++); });
            const tPickerGeometry g = PickerGeometry(lines.Lines.size(), minWidth);
            c.ImageSelectDiscBackground->SetBounds(g.BackgroundX, c.ImageSelectDiscBackground->Y(), g.BackgroundWidth, g.BackgroundHeight);
            c.SelectDisc_Label_Header->SetWidth(g.BackgroundWidth);
            c.SelectDisc_Label_Cancel->SetWidth(g.BackgroundWidth);
            c.SelectDisc_Label_Cancel->SetY(g.CancelTop);
            c.SelectDisc_Image_ClipWindow->SetSize(g.ClipWidth, g.ClipHeight);
            c.SelectDisc_Image_DiscLabels->SetSize(g.StripWidth, g.StripHeight);
            HighlightDiscRow(c);
            // Uses the current DiscIndex, so a list opened with a later line highlighted starts at
            // the matching scroll position.
            c.SelectDisc_Image_DiscLabels->SetY(PickerStripTop(DiscIndex, DiscLabels.size()));
            for (int i = 0; i < 10; ++i) {
                // From 0.001 nine steps reach 0.901, and the tenth would give 1.001, which qMin
                // holds at 1. The fade takes about 200 ms plus the event handling.
                c.ImageSelectDiscBackground->SetOpacity(qMin(1.0, c.ImageSelectDiscBackground->Opacity() + 0.1));
                Pump();
                SleepMs(20);
            }
            c.ImageSelectDiscBackground->SetOpacity(1);
            return;
        }
        HighlightDiscRow(c);
        c.SelectDisc_Image_DiscLabels->SetY(PickerStripTop(DiscIndex, DiscLabels.size()));
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSelectDisc"), e));
    }
}

void tSelectDiscScreen::Hide()
{
    if (Controls_.ImageSelectDiscBackground)
        Controls_.ImageSelectDiscBackground->SetVisible(false);
}

void tSelectDiscScreen::RowKey(const QString& Key)
{
    const int labels = DiscLabels.size();
    if (Key == QLatin1String("Up")) {
        if (DiscIndex >= 1) {
            --DiscIndex;
            Playback().ShowSelectDisc(ShownTitle(), -1, false);
        }
    } else if (Key == QLatin1String("Down")) {
        // Goes one past the last line, to Cancel, and stops there. With 3 lines, 2 moves to 3 and
        // 3 stays.
        if (DiscIndex <= labels - 1) {
            ++DiscIndex;
            Playback().ShowSelectDisc(ShownTitle(), -1, false);
        }
    } else if (Key == QLatin1String("EnterOK")) {
        // Cancel leaves as -1, the same result as Back. A chosen line stays in DiscIndex after the
        // picker closes, so it must not be reset here.
        if (DiscIndex == labels)
            DiscIndex = -1;
        Hide();
        // Gives the keys back to the row kept in TempRow; without this they would still go to the
        // hidden picker.
        Row = TempRow;
    } else if (Key == QLatin1String("Back")) {
        DiscIndex = -1;
        Hide();
        Row = TempRow;
    }
}

// The first click on a line highlights it, and a click on the highlighted line posts Return, so
// mouse and keyboard confirm a choice the same way.
void tSelectDiscScreen::LineClick(QObject* Sender)
{
    const auto* c = qobject_cast<ui::TControl*>(Sender);
    const int n = c ? PickerLineNumber(c->Name()) : -1;
    if (n == DiscIndex) {
        Host_->PostKey(vk::VK_RETURN);
        return;
    }
    DiscIndex = n;
    Show(ShownTitle(), -1, false);
}

void tSelectDiscScreen::CancelClick()
{
    // A click that comes while another row has the keys is dropped, since the posted Return would
    // act on that row.
    if (Row != RowSelectDisc)
        return;
    if (DiscIndex == DiscLabels.size()) {
        Host_->PostKey(vk::VK_RETURN);
        return;
    }
    // The first click only moves the highlight to Cancel; the second finds it there and posts
    // Return.
    DiscIndex = DiscLabels.size();
    Show(ShownTitle(), -1, false);
}
