#pragma once
// What the settings overlay shows, without a screen: per control of the overlay its text,
// ARGB colour, visibility and picture (a name of the skin's pictures). ShowSettings and the
// page painters fill it; the overlay's scene items copy it (TGX_SettingsOverlayView.h).
#include <QString>
#include <QStringList>
#include <array>

inline constexpr quint32 kSettingsLightGreen = 0xFF90EE90; // normal text
inline constexpr quint32 kSettingsWhite = 0xFFFFFFFF;      // where the cursor is
inline constexpr quint32 kSettingsRed = 0xFFFF0000;        // a library folder about to be removed

// The cursor's pages beyond the menu.
inline constexpr int kSettingsDiscard = 14;
inline constexpr int kSettingsSave = 15;

struct tSettingsOverlayItem
{
    QString Text;
    quint32 Color = kSettingsLightGreen;
    bool Visible = true;
    QString Picture; // "ImageFolder", "ImageSmallXRed", ...; empty for none
    bool operator==(const tSettingsOverlayItem&) const = default;
};

// True when the grid has a cell at Row (1..14), Col (0..4 = A..E): rows 1 to 10 have A and B,
// row 11 A, B and E, row 12 A to D, row 13 A to E, row 14 A to D.
bool SettingsCellExists(int Row, int Col);
// "Set_Lbl_Row_10A" for row 10, column A (no check that the cell exists).
QString SettingsCellName(int Row, int Col);
// "Set_Lbl_Menu_03_StartupOptions" for page 3 (0..13); empty for any other number.
QString SettingsMenuLabelName(int Page);

class tSettingsOverlayModel
{
public:
    // The controls in a fixed order: the background, the page cursor bar, the logo, the
    // program name, the 14 menu labels, DISCARD, SAVE, the 36 cells by row and column, the
    // folder panel, the folder icon, the 7 remove markers, the QR picture and the help text.
    static const QStringList& Names();
    static int IndexOf(const QString& Name); // -1 for another name
    static constexpr int Count = 67;

    tSettingsOverlayModel();

    tSettingsOverlayItem& Item(int Index) { return items_[std::size_t(Index)]; }
    const tSettingsOverlayItem& Item(int Index) const { return items_[std::size_t(Index)]; }
    // The item of that name, or nullptr.
    tSettingsOverlayItem* Find(const QString& Name);
    const tSettingsOverlayItem* Find(const QString& Name) const;

    tSettingsOverlayItem& Background() { return Item(0); }
    tSettingsOverlayItem& MenuSelected() { return Item(1); }
    tSettingsOverlayItem& Logo() { return Item(2); }
    tSettingsOverlayItem& ProgName() { return Item(3); }
    tSettingsOverlayItem& MenuLabel(int Page) { return Item(4 + Page); } // Page 0..13
    tSettingsOverlayItem& Discard() { return Item(18); }
    tSettingsOverlayItem& Save() { return Item(19); }
    // The cell at Row, Col, or nullptr where the grid has none.
    tSettingsOverlayItem* Cell(int Row, int Col);
    const tSettingsOverlayItem* Cell(int Row, int Col) const;
    tSettingsOverlayItem& Folders() { return Item(56); }
    tSettingsOverlayItem& FolderIcon() { return Item(57); }
    tSettingsOverlayItem& RemoveMarker(int K) { return Item(57 + K); } // K 1..7 (Set_Img_X1..X7)
    tSettingsOverlayItem& QRCode() { return Item(65); }
    tSettingsOverlayItem& Help() { return Item(66); }

    // The y of the page cursor bar in the menu (MenuCat x 65 + 77).
    int SelectedY = 77;

    // One line per control in the order of Names(): name, text (line breaks as \n), colour
    // as #AARRGGBB, 1 or 0 for shown, the picture; the cursor bar adds its y. Compared by the
    // tests against golden files.
    QString Dump() const;

    bool operator==(const tSettingsOverlayModel&) const = default;

private:
    std::array<tSettingsOverlayItem, Count> items_;
};
