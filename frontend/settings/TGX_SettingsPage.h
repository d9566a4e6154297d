#pragma once
// The base of a settings page. The settings overlay shows one page at a time (MenuCat 0..13);
// its grid has rows 1..14 and columns A..E. A page paints its cells (label, value, whether the
// cell can be chosen) and acts on the cell the user chooses with Enter or a click. Each page is
// a class of its own in frontend/settings/; the shell's screen list (TGX_ScreenList.cpp)
// creates it, and nothing else of the shell changes for a new page.
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One cell as the overlay draws it.
struct tSettingsCell
{
    QString Label;       // the left part, the setting's name
    QString Value;       // the right part, the setting's value as shown
    bool Enabled = true; // false: drawn dimmed, Enter does nothing
    bool Focused = false;
    bool operator==(const tSettingsCell&) const = default;
};

class tSettingsPage
{
public:
    virtual ~tSettingsPage() = default;
    // The page's number in the overlay's page list (MenuCat) and its title.
    virtual int PageNumber() const = 0;
    virtual QString Title() const = 0;
    // The grid the page uses: rows 1..Rows(), columns 0 (A) .. Columns() - 1.
    virtual int Rows() const = 0;
    virtual int Columns() const { return 1; }
    // Fills Cell (which arrives empty) for row Row and column Col.
    virtual void PaintCell(int Row, int Col, tSettingsCell& Cell) const = 0;
    // The user chose the cell: change the setting, open an editor or a choice menu. True when
    // a setting changed (the overlay then marks the settings changed and repaints).
    virtual bool ActOnCell(int Row, int Col) = 0;
};

// Every cell of Page painted, row by row (Rows() lists of Columns() cells); the cell at
// FocusedRow, FocusedCol is marked focused.
QList<QList<tSettingsCell>> PaintSettingsPage(const tSettingsPage& Page, int FocusedRow, int FocusedCol);

// The row (1..14) and column (0..4) of a cell handler's name ("Set_Lbl_Row_14BClick" is row 14,
// column B = 1); false for another name.
bool SettingsCellOfHandler(const QString& Handler, int& Row, int& Col);

// The pages of the overlay, by page number (the shell's screen list fills it).
class tSettingsPages
{
public:
    // Adds Page; a page of the same number is replaced.
    void Add(std::unique_ptr<tSettingsPage> Page);
    // The page of that number, or nullptr.
    tSettingsPage* Find(int PageNumber) const;
    int Count() const { return int(pages_.size()); }
    // Enter or a click on cell Row, Col of page PageNumber: false when no page of that number
    // exists or the cell lies outside its grid (the caller then does what it did before);
    // Changed tells whether the page changed a setting.
    bool Act(int PageNumber, int Row, int Col, bool& Changed);

private:
    std::vector<std::unique_ptr<tSettingsPage>> pages_;
};
