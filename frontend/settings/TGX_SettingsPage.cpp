/*
 * Holds what the settings pages have in common: painting a page into a grid of cells, turning a
 * click handler's name into coordinates, and passing a chosen cell to the page registered under
 * its number. Rows count from 1 and columns from 0 throughout.
 */
#include "frontend/settings/TGX_SettingsPage.h"

#include <QRegularExpression>
#include <algorithm>

QList<QList<tSettingsCell>> PaintSettingsPage(const tSettingsPage& Page, int FocusedRow, int FocusedCol)
{
    QList<QList<tSettingsCell>> grid;
    for (int r = 1; r <= Page.Rows(); ++r) {
        QList<tSettingsCell> row;
        for (int c = 0; c < Page.Columns(); ++c) {
            tSettingsCell cell;
            Page.PaintCell(r, c, cell);
            cell.Focused = r == FocusedRow && c == FocusedCol;
            row.append(cell);
        }
        grid.append(row);
    }
    return grid;
}

bool SettingsCellOfHandler(const QString& Handler, int& Row, int& Col)
{
    // The row needs two digits, so row 4 must be written 04. The range check below then drops 00
    // and 15 to 99, and Row and Col stay untouched on failure.
    static const QRegularExpression re(QStringLiteral("^Set_Lbl_Row_(\\d{2})([A-E])Click$"));
    const QRegularExpressionMatch m = re.match(Handler);
    if (!m.hasMatch())
        return false;
    const int row = m.captured(1).toInt();
    if (row < 1 || row > 14)
        return false;
    Row = row;
    Col = m.captured(2).at(0).unicode() - u'A';
    return true;
}

void tSettingsPages::Add(std::unique_ptr<tSettingsPage> Page)
{
    if (!Page)
        return;
    const int n = Page->PageNumber();
    const auto same = std::find_if(pages_.begin(), pages_.end(), [n](const auto& p) { return p->PageNumber() == n; });
    // Replacing destroys the old page, so a pointer to it obtained earlier from Find no longer
    // holds.
    if (same != pages_.end())
        *same = std::move(Page);
    else
        pages_.push_back(std::move(Page));
}

tSettingsPage* tSettingsPages::Find(int PageNumber) const
{
    for (const auto& p : pages_)
        if (p->PageNumber() == PageNumber)
            return p.get();
    return nullptr;
}

bool tSettingsPages::Act(int PageNumber, int Row, int Col, bool& Changed)
{
    Changed = false;
    tSettingsPage* page = Find(PageNumber);
    if (!page || Row < 1 || Row > page->Rows() || Col < 0 || Col >= page->Columns())
        return false;
    // The cell is painted just to learn whether it is enabled. A disabled cell still returns true,
    // with Changed false, so the caller treats the choice as handled.
    tSettingsCell cell;
    page->PaintCell(Row, Col, cell);
    if (cell.Enabled)
        Changed = page->ActOnCell(Row, Col);
    return true;
}
