// The exporter's main window in-process: start-up names and files, the log buttons with their
// error counts, the two test check boxes written to the store, the glyph scaling, and
// minimising and restoring.
#include "exporter/TGXME_Desktop.h"
#include "exporter/TGXME_Main.h"
#include "exporter/TGXME_Passes.h"
#include "exporter/TGXME_Settings.h"
#include "exporter/TGXME_Vars.h"

#include "tests/support/TempDir.h"
#include "tests/support/WidgetFit.h"
#include "controller/engine/TGXME_MetadataXml.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/BuildHosts.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"
#include "platform/RegistryStore.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

class RecordingDesktop : public IExporterDesktop
{
public:
    RecordingDesktop() : before_(SetExporterDesktop(this)) {}
    ~RecordingDesktop() override { SetExporterDesktop(before_); }
    bool OpenUrl(const QString& Url) override
    {
        opened << Url;
        return true;
    }
    bool OpenFile(const QString& FileName) override
    {
        opened << FileName;
        return true;
    }
    QString SelectFolder(QWidget*) override { return {}; }
    QStringList opened;

private:
    IExporterDesktop* before_;
};

// Says whether the desktop has a system tray (the offscreen platform has none) while it lives.
struct ScopedSystemTray
{
    explicit ScopedSystemTray(bool available) : old_(qgetenv("TGX_SYSTEM_TRAY")) { qputenv("TGX_SYSTEM_TRAY", available ? "1" : "0"); }
    ~ScopedSystemTray() { qputenv("TGX_SYSTEM_TRAY", old_); }
    QByteArray old_;
};

} // namespace

TEST(MainWindow, StartUpLogButtonsAndTestBoxes)
{
    ScopedSystemTray tray(true);
    TestProgramDir dir;
    RecordingDesktop desktop;
    const auto passes = CreateExporterPasses();
    TForm1 form(*passes);
    form.FormCreate();
    EXPECT_EQ(form.windowTitle(), "TGX Metadata Exporter (TGXE) v" + EmbeddedVersionText());
    EXPECT_EQ(TGXME.ProgramName, "TGXE");
    EXPECT_EQ(TGXME.BaseRegPath, "Software\\TanagerWorks\\Tanager Metadata Exporter");
    // The tag line points to the support site only when the build names one.
    const QString head = "<!-- This file was created by TGX Metadata Exporter (TGXE) v." + EmbeddedVersionText() +
        " and is intended for use by Tanager Showcase (TGX).";
    SetBuildHostOverride(tBuildHost::Support, QString());
    EXPECT_EQ(MakeXMLTagline("TGX Metadata Exporter (TGXE) v." + EmbeddedVersionText()), head + "-->");
    SetBuildHostOverride(tBuildHost::Support, "help.example.org");
    EXPECT_EQ(MakeXMLTagline("TGX Metadata Exporter (TGXE) v." + EmbeddedVersionText()),
        head + " For more information on TGX and TGXE, please visit https://help.example.org)-->");
    ResetBuildHosts();
    EXPECT_TRUE(TGXME.XMLTagline.startsWith(head));
    EXPECT_EQ(TGXME.XMLTagline, MakeXMLTagline("TGX Metadata Exporter (TGXE) v." + EmbeddedVersionText()));
    EXPECT_EQ(TGXME.ExportMsgLogFile, dir.file("TGX Metadata Exporter.log"));
    EXPECT_EQ(TGXME.SyncErrLogFile, dir.file("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log"));
    EXPECT_EQ(form.TrayIcon1->toolTip(), "TGX Metadata Exporter");
    // First start: test mode in the box and on the button.
    EXPECT_TRUE(form.CheckBox_Test->isChecked());
    EXPECT_EQ(form.Button_Export->text(), "TEST Export");
    EXPECT_TRUE(form.Label_Summary->text().startsWith("Exporter Configuration Summary:\nTEST Export ALL Metadata & Art\n"));

    // The view buttons open existing logs only; the error views reset their counts.
    dir.write("TGX Metadata Exporter - ERRORS.log", "x");
    dir.write("TGX Metadata Exporter.log", "x");
    dir.write("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log", "x");
    TGXME.ExportErrorCount = 3;
    TGXME.SyncErrorCount = 2;
    form.Run.Timer_RefreshTimer();
    EXPECT_EQ(form.Button_ExportErrors->text(), "View Export Errors Log (3 new)");
    EXPECT_EQ(form.Button_SyncErrors->text(), "View Sync Errors Log (2 new)");
    form.Button_ViewSyncLogClick(); // no such file: nothing opens
    form.Button_ExportErrorsClick();
    EXPECT_EQ(desktop.opened, QStringList{dir.file("TGX Metadata Exporter - ERRORS.log")});
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
    EXPECT_EQ(TGXME.SyncErrorCount, 2);
    // Clearing the export logs leaves the scan count and logs alone.
    TGXME.ExportErrorCount = 1;
    form.Button_ClearExportLogClick();
    EXPECT_FALSE(QFile::exists(dir.file("TGX Metadata Exporter.log")));
    EXPECT_FALSE(QFile::exists(dir.file("TGX Metadata Exporter - ERRORS.log")));
    EXPECT_TRUE(QFile::exists(dir.file("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log")));
    EXPECT_EQ(TGXME.ExportErrorCount, 0);
    EXPECT_EQ(TGXME.SyncErrorCount, 2);
    form.Button_ClearSyncLogClick();
    EXPECT_EQ(TGXME.SyncErrorCount, 0);
    EXPECT_FALSE(QFile::exists(dir.file("TGX Metadata Exporter - Scan Watched Folders - ERRORS.log")));

    // The test boxes act only while the window is shown, and write two values.
    form.show();
    form.CheckBox_Test->click();
    form.CheckBox_TVOnly->click();
    form.CheckBox_MustMatch->click();
    EXPECT_FALSE(TGXME.TestExport);
    EXPECT_TRUE(TGXME.ExportTVOnly);
    EXPECT_TRUE(TGXME.MustMatch);
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(cTGXEBaseRegPath + cTGXESettingsSubKey));
    EXPECT_FALSE(reg.ReadBool("TestExport"));
    EXPECT_TRUE(reg.ReadBool("ExportTVOnly"));
    EXPECT_FALSE(reg.ValueExists("MustMatch"));
    form.Edit_SearchFilter->setText("Alien");
    EXPECT_EQ(TGXME.SearchFilterText, "Alien");

    // Minimise to the tray and back.
    form.ApplicationEvents1Minimize();
    EXPECT_FALSE(form.isVisible());
    form.TrayIcon1DblClick();
    EXPECT_TRUE(form.isVisible());
    // Without a system tray the window minimises and stays shown.
    {
        ScopedSystemTray none(false);
        form.ApplicationEvents1Minimize();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isMinimized());
        EXPECT_FALSE(form.TrayIcon1->isVisible());
        form.TrayIcon1DblClick();
        EXPECT_FALSE(form.isMinimized());
    }
    form.hide();
}

TEST(MainWindow, GlyphsAreScaledFrom144Dpi)
{
    QPixmap strip(96, 48);
    strip.fill(Qt::red);
    const struct
    {
        int glyphs, dpi, w, h;
    } cases[] = {{1, 144, 96, 48}, {1, 96, 64, 32}, {2, 96, 64, 32}, {1, 120, 80, 40}, {1, 240, 160, 80}, {1, 97, 65, 32}};
    for (const auto& c : cases) {
        const QPixmap out = ResizeGlyph(strip, c.glyphs, c.dpi);
        EXPECT_EQ(out.size(), QSize(c.w, c.h)) << c.glyphs << " " << c.dpi;
    }
}

TEST(MainWindow, StartsMinimisedToTheTrayWhenSoSet)
{
    ScopedSystemTray tray(true);
    TestProgramDir dir;
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(cTGXEBaseRegPath + cTGXESettingsSubKey, true));
        reg.WriteDWord("StartMinimized", 1);
        reg.WriteDWord("ShowSysTrayBalloonHint", 0);
    }
    const auto passes = CreateExporterPasses();
    TForm1 form(*passes);
    form.FormCreate();
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 10, 5000));
    EXPECT_TRUE(form.TrayIcon1->isVisible());
    // Restored as by a double-click on the icon (and by a second start of the program).
    form.TrayIcon1DblClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayIcon1->isVisible());
    form.hide();
}

// Every caption of the window, measured in the font it is drawn in, fits its control: the
// testing check boxes, the log buttons, and the run button with each caption it takes, with
// and without a system tray.
TEST(MainWindow, EveryCaptionFitsItsControl)
{
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a system tray" : "without one");
        ScopedSystemTray scoped(tray);
        TestProgramDir dir;
        const auto passes = CreateExporterPasses();
        TForm1 form(*passes);
        form.FormCreate();
        form.show();
        for (const char* caption : {"Export", "Stop (00:25 )", "Stop (59:59 )", "Abort", "Auto-Run TEST Export", "TEST Export",
                 "Auto-Run Export", "Run Export"}) {
            form.Button_Export->setText(caption);
            EXPECT_EQ(WidgetFit::CutTexts(&form).join("; ").toStdString(), "") << caption;
        }
        form.Button_ExportErrors->setText("View Export Errors Log (1234 new)");
        form.Button_SyncErrors->setText("View Sync Errors Log (1234 new)");
        EXPECT_EQ(WidgetFit::CutTexts(&form).join("; ").toStdString(), "");
        form.hide();
    }
}
