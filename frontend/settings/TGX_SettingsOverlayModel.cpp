/*
 * Keeps the overlay's contents as one flat array of items and reaches them by position, by control
 * name or by grid cell. The name list sets the order. The name lookup is built from it, while the
 * cell table and the header's fixed positions rely on that same order, so a control added or moved
 * in one place must be moved in all of them. The lookup tables are built once, on first use, and
 * shared by all models.
 */
#include "frontend/settings/TGX_SettingsOverlayModel.h"

#include <QHash>

namespace {

// Cells come after the 4 leading controls, the 14 page labels, DISCARD and SAVE: 4 + 14 + 2 = 20.
constexpr int kFirstCell = 20;

const char* const kMenuNames[14] = {"00_Hubkeeper", "01_MovieScanning", "02_MusicScanning", "03_StartupOptions",
    "04_AudioSettings", "05_ISOMounting", "06_PlaybackOptions", "07_DisplaySettings", "08_MCERemote", "09_Links",
    "10_EventHandlers", "11_Future", "12_Future", "13_About"};

// The model index of every cell (row 1..14, column 0..4); -1 where the grid has none.
const std::array<std::array<int, 5>, 15>& CellIndex()
{
    static const std::array<std::array<int, 5>, 15> index = [] {
        std::array<std::array<int, 5>, 15> x{};
        int next = kFirstCell;
        // Numbers are handed out in the order Names() lists the cells. Rows 1 to 10 take 20 to 39,
        // so row 11 has A at 40, B at 41 and E at 42; the last cell, row 14 D, gets 55, just
        // before the folder panel at 56. Row 0 is there so that Row can index the table directly,
        // and holds -1 throughout.
        for (int r = 0; r <= 14; ++r)
            for (int c = 0; c < 5; ++c)
                x[std::size_t(r)][std::size_t(c)] = SettingsCellExists(r, c) ? next++ : -1;
        return x;
    }();
    return index;
}

} // namespace

bool SettingsCellExists(int Row, int Col)
{
    if (Row < 1 || Row > 14 || Col < 0 || Col > 4)
        return false;
    if (Row <= 10)
        return Col <= 1;
    if (Row == 11)
        return Col <= 1 || Col == 4;
    if (Row == 13)
        return true;
    return Col <= 3; // rows 12 and 14
}

QString SettingsCellName(int Row, int Col)
{
    return QStringLiteral("Set_Lbl_Row_%1%2").arg(Row, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + Col));
}

QString SettingsMenuLabelName(int Page)
{
    if (Page < 0 || Page > 13)
        return QString();
    return QStringLiteral("Set_Lbl_Menu_") + QLatin1String(kMenuNames[Page]);
}

const QStringList& tSettingsOverlayModel::Names()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Rectangle_Settings_Background"), QStringLiteral("Rectangle_Settings_Menu_Selected"),
            QStringLiteral("Set_Img_Logo"), QStringLiteral("Set_Lbl_Menu_0_ProgName")};
        for (int p = 0; p < 14; ++p)
            n << SettingsMenuLabelName(p);
        n << QStringLiteral("Set_Lbl_Menu_14_Discard") << QStringLiteral("Set_Lbl_Menu_14_Save");
        for (int r = 1; r <= 14; ++r)
            for (int c = 0; c < 5; ++c)
                if (SettingsCellExists(r, c))
                    n << SettingsCellName(r, c);
        n << QStringLiteral("Rectangle_Settings_Folders") << QStringLiteral("Set_Img_FolderIcon");
        for (int k = 1; k <= 7; ++k)
            n << QStringLiteral("Set_Img_X%1").arg(k);
        n << QStringLiteral("Settings_Img_QRCode") << QStringLiteral("Set_Lbl_Help");
        return n;
    }();
    return names;
}

int tSettingsOverlayModel::IndexOf(const QString& Name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> x;
        for (int i = 0; i < Names().size(); ++i)
            x.insert(Names()[i], i);
        return x;
    }();
    return index.value(Name, -1);
}

tSettingsOverlayModel::tSettingsOverlayModel()
{
    // As the overlay is built: everything hidden but the parts every page shows, no texts.
    Background().Visible = false;
    Logo().Picture = QStringLiteral("Settings_Logo");
    Folders().Visible = false;
    FolderIcon().Visible = false;
    for (int k = 1; k <= 7; ++k)
        RemoveMarker(k).Visible = false;
    QRCode().Visible = false;
    QRCode().Picture = QStringLiteral("Settings_QRCode");
    Help().Color = kSettingsWhite;
}

tSettingsOverlayItem* tSettingsOverlayModel::Find(const QString& Name)
{
    const int i = IndexOf(Name);
    return i < 0 ? nullptr : &Item(i);
}

const tSettingsOverlayItem* tSettingsOverlayModel::Find(const QString& Name) const
{
    const int i = IndexOf(Name);
    return i < 0 ? nullptr : &Item(i);
}

// The existence check comes before the table is read, so neither a row outside the table nor a
// stored -1 reaches Item(), which checks no bounds.
tSettingsOverlayItem* tSettingsOverlayModel::Cell(int Row, int Col)
{
    if (!SettingsCellExists(Row, Col))
        return nullptr;
    return &Item(CellIndex()[std::size_t(Row)][std::size_t(Col)]);
}

const tSettingsOverlayItem* tSettingsOverlayModel::Cell(int Row, int Col) const
{
    if (!SettingsCellExists(Row, Col))
        return nullptr;
    return &Item(CellIndex()[std::size_t(Row)][std::size_t(Col)]);
}

QString tSettingsOverlayModel::Dump() const
{
    QString out;
    for (int i = 0; i < Count; ++i) {
        const tSettingsOverlayItem& it = Item(i);
        // The text is copied before its line breaks are escaped, so the item keeps its own.
        // toUpper() applies to the colour field alone: light green is written as #FF90EE90.
        out += Names()[i] + QLatin1Char('\t') + QString(it.Text).replace(QLatin1Char('\n'), QStringLiteral("\\n")) +
            QStringLiteral("\t#%1").arg(it.Color, 8, 16, QLatin1Char('0')).toUpper() +
            (it.Visible ? QStringLiteral("\t1") : QStringLiteral("\t0")) + QLatin1Char('\t') + it.Picture;
        if (i == 1)
            out += QStringLiteral("\ty=%1").arg(SelectedY);
        out += QLatin1Char('\n');
    }
    return out;
}
