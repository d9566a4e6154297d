// The real TGX program with 12 movie folders and a language in which every text is its own
// field name: Enter on the settings icon as administrator in movie mode opens the overlay on
// page 0; the keys walk pages 0 to 5 and, on page 1, to the remove entry, where every shown
// folder gets its grey marker. After each key the overlay's named items (texts, colours,
// places, shown) equal the golden dumps; screenshots of pages 0, 1 and 5 are kept.
#include <gtest/gtest.h>
#include "tests/support/ProgramRun.h"

#include "frontend/settings/TGX_SettingsOverlayModel.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct SettingsProgram : TgxProgramRun
{
    bool ready = false;

    SettingsProgram()
    {
        if (!GenerateLibrary(3))
            return;
        // Eleven more (empty) folders reached as S:\Shelves\NN\.
        QByteArray folders = "[Movie Folders]\r\nMovieFolder_1=M:\\Movies\\\r\n";
        for (int i = 2; i <= 12; ++i) {
            const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            QDir().mkpath(dir.file("Shelves/" + nn));
            folders += QStringLiteral("MovieFolder_%1=S:\\Shelves\\%2\\\r\n").arg(i).arg(nn).toUtf8();
        }
        dir.write("PathMap.ini", dir.read("PathMap.ini") + ("S:\\Shelves=" + dir.file("Shelves") + "\n").toUtf8());
        QJsonObject language;
        for (const tTranslations::Field& f : tTranslations::Fields())
            language.insert(f.MemberName, f.FieldName);
        dir.write("Languages/FieldNames.json", QJsonDocument(language).toJson());
        QDir().mkpath(dir.file("MovieCache"));
        // The desktop's AutoPlay setting as a fresh desktop has it, whatever this one says.
        env.insert("GSETTINGS_BACKEND", "memory");
        WriteConfig(folders + "\r\n[Movie Library Scanning]\r\nAutoScan=True\r\nProcessMyMoviesXML=True\r\n\r\n"
                              "[Display Settings]\r\nLanguage=FieldNames\r\n\r\n");
        ready = true;
    }
};

// The overlay's items as the window describes them: name, place, shown, text and colour; the
// program's version is left out of its name.
QString OverlayDump(HWND window)
{
    const QMap<QString, tDescribedControl> controls = DescribeControls(window);
    QString out;
    for (const QString& name : tSettingsOverlayModel::Names()) {
        const tDescribedControl c = controls.value(name);
        QString text = c.Text;
        if (name == QLatin1String("Set_Lbl_Menu_0_ProgName") && text.startsWith(QLatin1String("TGX v")))
            text = QStringLiteral("TGX v<version>");
        out += QStringLiteral("%1\t%2,%3\t%4\t%5\t%6\n")
                   .arg(name, QString::number(c.X, 'f', 0), QString::number(c.Y, 'f', 0), c.Shown ? "1" : "0", text, c.Color);
    }
    return out;
}

void ExpectGolden(HWND window, const QString& name)
{
    const QString dump = OverlayDump(window);
    const QString path = SourceTreeFile("tests/frontend/shell/golden/settings_" + name + ".txt");
    if (qEnvironmentVariableIsSet("TGX_WRITE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dump.toUtf8());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(dump.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << name.toStdString();
}

} // namespace

TEST(TGXProgramSettingsOverlay, KeysWalkPagesZeroToFiveAndTheRemoveEntry)
{
    SettingsProgram fx;
    ASSERT_TRUE(fx.ready);
    ASSERT_TRUE(fx.Start());
    ASSERT_TRUE(WaitUntil([&] { return fx.FileSize("TGX_MovieDB.bin") > 0; }, 20, 60000)) << fx.AllLogs().toStdString();
    const HWND window = fx.Window();
    ASSERT_NE(window, 0u);
    SettledScreen(window);

    // Up to the icon bar, Left to its first icon (the settings), Enter.
    PressKey(fx, window, vk::VK_UP);
    for (int i = 0; i < 11; ++i)
        PressKey(fx, window, vk::VK_LEFT);
    const QImage page0 = PressKey(fx, window, vk::VK_RETURN);
    ASSERT_TRUE(DescribeControls(window).value("Rectangle_Settings_Background").Shown) << fx.AllLogs().toStdString();
    EXPECT_TRUE(DescribeProgWindow(window).contains("\nRow\tRowSettings\n"));
    KeepScreenshot(page0, "settings-page0");
    ExpectGolden(window, "0_open");

    // Down through the pages 1 to 5 of the menu.
    for (int page = 1; page <= 5; ++page) {
        const QImage shot = PressKey(fx, window, vk::VK_DOWN);
        ExpectGolden(window, QStringLiteral("%1_menu").arg(page));
        if (page == 5)
            KeepScreenshot(shot, "settings-page5");
    }
    // Back up to page 1, into its grid (the add entry), and right to the remove entry.
    for (int i = 0; i < 4; ++i)
        PressKey(fx, window, vk::VK_UP);
    ExpectGolden(window, "1_menu_again");
    PressKey(fx, window, vk::VK_RIGHT);
    ExpectGolden(window, "1_row1A");
    const QImage remove = PressKey(fx, window, vk::VK_RIGHT);
    KeepScreenshot(remove, "settings-page1-remove");
    ExpectGolden(window, "1_row1B");
    const QMap<QString, tDescribedControl> c = DescribeControls(window);
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(c.value(QStringLiteral("Set_Img_X%1").arg(k)).Shown) << k;

    // Back leaves the overlay: nothing was changed.
    PressKey(fx, window, vk::VK_BACK);
    EXPECT_FALSE(DescribeControls(window).value("Rectangle_Settings_Background").Shown);
    EXPECT_TRUE(fx.Stop(window));
}
