#pragma once
// The start-up notices: the first-run language chooser, and the panel of the privacy notice
// and the controller introduction. One screen owns them and their rows (RowDefLanguage,
// RowPrivPol, RowQHBIntro).
#include "frontend/views/common/TGX_Screen.h"

#include <QStringList>

namespace ui {
class TButton;
class TLabel;
class TListBox;
class TRectangle;
} // namespace ui

struct tStartupNoticesControls
{
    ui::TRectangle* Rectangle_Default_Language = nullptr;
    ui::TLabel* DefLanguage_Label_Header = nullptr;
    ui::TListBox* DefLanguage_Listbox_Language = nullptr;
    ui::TButton* DefLanguage_Button_OK = nullptr;
    ui::TRectangle* Rectangle_PrivPol = nullptr;
    ui::TLabel* PrivPol_Label_Header = nullptr;
    ui::TLabel* PrivPol_Label_Message = nullptr;
    ui::TButton* PrivPol_Button_ViewNow = nullptr;
    ui::TButton* PrivPol_Button_Dismiss = nullptr;
};

class tStartupNoticesScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // The notice of Row: the controller's introduction on RowQHBIntro, else the privacy notice.
    void Show() override;
    // The first-run language chooser with these language names (ShowLanguageChooser).
    void ShowLanguageChooser(const QStringList& Languages);
    // The privacy notice and the controller's introduction, faded in over the backdrop
    // (ShowPrivacyPolicy, ShowQHBIntro).
    void ShowPrivacyPolicy();
    void ShowQHBIntro();
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowDefLanguage || Row == RowPrivPol || Row == RowQHBIntro; }
    // Left and Right move the focus between the two buttons (the list and OK in the language
    // chooser, where Enter is OK); Back stops a running music screensaver.
    void RowKey(const QString& Key) override;
    // The buttons (PrivPol_Button_DismissClick, PrivPol_Button_ViewNowClick; FromButton false:
    // the settings' entry that opens the privacy page), the language list and OK
    // (DefLanguage_Listbox_LanguageClick, DefLanguage_Button_OKClick).
    void DismissClick();
    void ViewNowClick(bool FromButton);
    void LanguageClick();
    void LanguageOKClick();
    const tStartupNoticesControls& Controls() const { return Controls_; }

private:
    void Fade(bool In);
    tScreenHost* Host_ = nullptr;
    tStartupNoticesControls Controls_;
};
