// The settings page base: a page paints its cells and acts on the chosen one; the pages are
// found by number; cell handler names map to rows and columns.
#include "frontend/settings/TGX_SettingsPage.h"

#include <gtest/gtest.h>

namespace {

// A page of two rows and two columns: A1 toggles a switch, B1 is dimmed, A2 counts its clicks.
class tTwoRowPage final : public tSettingsPage
{
public:
    explicit tTwoRowPage(int number = 3) : number_(number) {}
    int PageNumber() const override { return number_; }
    QString Title() const override { return QStringLiteral("Two rows"); }
    int Rows() const override { return 2; }
    int Columns() const override { return 2; }
    void PaintCell(int Row, int Col, tSettingsCell& Cell) const override
    {
        Cell.Label = QStringLiteral("Cell %1%2").arg(Row).arg(QChar(u'A' + Col));
        if (Row == 1 && Col == 0)
            Cell.Value = on ? QStringLiteral("On") : QStringLiteral("Off");
        if (Row == 2 && Col == 0)
            Cell.Value = QString::number(clicks);
        Cell.Enabled = !(Row == 1 && Col == 1);
    }
    bool ActOnCell(int Row, int Col) override
    {
        if (Row == 1 && Col == 0) {
            on = !on;
            return true;
        }
        if (Row == 2 && Col == 0)
            ++clicks;
        return false;
    }
    bool on = false;
    int clicks = 0;

private:
    int number_;
};

} // namespace

TEST(SettingsPage, PaintsEveryCellAndMarksTheFocusedOne)
{
    tTwoRowPage page;
    page.on = true;
    const auto grid = PaintSettingsPage(page, 2, 0);
    ASSERT_EQ(grid.size(), 2);
    ASSERT_EQ(grid[0].size(), 2);
    EXPECT_EQ(grid[0][0], (tSettingsCell{"Cell 1A", "On", true, false}));
    EXPECT_EQ(grid[0][1], (tSettingsCell{"Cell 1B", "", false, false}));
    EXPECT_EQ(grid[1][0], (tSettingsCell{"Cell 2A", "0", true, true}));
}

TEST(SettingsPage, ActsOnTheCellOfItsPageOnly)
{
    tSettingsPages pages;
    auto owned = std::make_unique<tTwoRowPage>(3);
    tTwoRowPage* page = owned.get();
    pages.Add(std::move(owned));
    bool changed = true;
    // Each row: page, row, column; whether a page took it; whether a setting changed.
    const struct
    {
        int Page, Row, Col;
        bool Taken, Changed;
    } cases[] = {
        {3, 1, 0, true, true},   // the switch
        {3, 2, 0, true, false},  // the counter changes no setting
        {3, 1, 1, true, false},  // dimmed: nothing happens
        {3, 3, 0, false, false}, // outside the grid
        {3, 1, 2, false, false},
        {4, 1, 0, false, false}, // no page 4
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages.Act(c.Page, c.Row, c.Col, changed), c.Taken) << c.Page << c.Row << c.Col;
        EXPECT_EQ(changed, c.Changed) << c.Page << c.Row << c.Col;
    }
    EXPECT_TRUE(page->on);
    EXPECT_EQ(page->clicks, 1);

    // A page of the same number replaces the old one.
    pages.Add(std::make_unique<tTwoRowPage>(3));
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_FALSE(static_cast<tTwoRowPage*>(pages.Find(3))->on);
}

TEST(SettingsPage, CellHandlerNames)
{
    int row = 0, col = 0;
    ASSERT_TRUE(SettingsCellOfHandler("Set_Lbl_Row_14BClick", row, col));
    EXPECT_EQ(row, 14);
    EXPECT_EQ(col, 1);
    ASSERT_TRUE(SettingsCellOfHandler("Set_Lbl_Row_01AClick", row, col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    for (const char* other : {"Set_Lbl_Row_15AClick", "Set_Lbl_Row_00AClick", "Set_Lbl_Row_1AClick", "Set_Lbl_Menu_14_SaveClick",
             "Set_Lbl_Row_02FClick"})
        EXPECT_FALSE(SettingsCellOfHandler(other, row, col)) << other;
}
