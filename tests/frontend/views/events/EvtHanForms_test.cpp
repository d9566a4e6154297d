/*
 * Drives the Wake-on-LAN and MiCasaVerde event windows through their widgets and checks what
 * reaches the global Settings. A test prepares Settings, builds the form from it, acts on child
 * widgets found by object name, then compares widgets and Settings. Where change tracking is
 * checked, BackupSettings is the state edits are measured against, so it is copied after the
 * preparation and before the form is built. Network traffic stays on loopback, using a written ARP
 * table, a fake controller or a closed port.
 */
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_WakeOnLAN.h"
#include "frontend/views/events/EvtHan_MiCasaVerde.h"
#include "frontend/views/events/EvtHan_WOL.h"
#include "platform/Pump.h"
#include "shared/TGX_Registry.h"
#include "tests/support/FakeHomeController.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Sends one key press per character, so the form's per-key filtering runs as it would for a user;
// setText would bypass it. sendEvent is synchronous, so the widget's text is current on return.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

template <class T>
T* Child(QWidget* form, const QString& name)
{
    // ASSERT_NE cannot be used in a function that returns a value, so a missing or wrongly typed
    // child is recorded as a failure under its name and null is still returned.
    T* c = form->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

QStringList Items(QComboBox* b)
{
    QStringList r;
    for (int i = 0; i < b->count(); ++i) r << b->itemText(i);
    return r;
}

// Keeps a picture of a window when TGX_SCREENSHOT_DIR is set.
void Screenshot(QWidget* w, const QString& name)
{
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    if (!keep.isEmpty()) {
        // The directory must already exist, because save does not create it, and a failed save
        // fails the test.
        EXPECT_TRUE(w->grab().save(keep + "/" + name));
    }
}

} // namespace

TEST(EvtHanWOLForm, TypedMACsAreFormattedAndFilteredAndNamesLookedUp)
{
    TestProgramDir dir;
    dir.write("arp", "IP address  HW type  Flags  HW address  Mask  Device\n"
                     "127.0.0.1  0x1  0x2  00:11:22:33:44:55  *  lo\n");
    // Must be set before a MAC is typed, since completing one starts the lookup.
    ArpTableFile = dir.file("arp");
    Settings.EventHandlers.WakeOnLAN.Devices[2].PCName = "KEEP";
    TForm_EvtHan_WOL form;
    QLineEdit* mac1 = Child<QLineEdit>(&form, "edt_Device1_MAC");
    Type(mac1, "001122334455");
    EXPECT_EQ(mac1->text(), "00:11:22:33:44:55");
    // The row is stored while typing, before any close.
    EXPECT_EQ(Settings.EventHandlers.WakeOnLAN.Devices[1].MACAddress, "00:11:22:33:44:55");
    // The lookup can outlast the last key press, so the stored name is read only after it has
    // ended.
    ASSERT_TRUE(WaitUntil([&] { return !form.LookupRunning(); }, 5, 10000));
    // The loopback name differs between machines, so the expected value is resolved here too.
    EXPECT_EQ(Settings.EventHandlers.WakeOnLAN.Devices[1].PCName, IPAddrToHostName("127.0.0.1"));
    // Dashes are refused; a MAC the ARP table lacks keeps the name entered.
    QLineEdit* mac2 = Child<QLineEdit>(&form, "edt_Device2_MAC");
    Type(mac2, "aa-bb-cc-dd-ee-ff");
    EXPECT_EQ(mac2->text(), "aa:bb:cc:dd:ee:ff");
    ASSERT_TRUE(WaitUntil([&] { return !form.LookupRunning(); }, 5, 10000));
    EXPECT_EQ(Child<QLineEdit>(&form, "edt_Device2_Name")->text(), "KEEP");
    EXPECT_EQ(Settings.EventHandlers.WakeOnLAN.Devices[2].PCName, "KEEP");
    Screenshot(&form, "EvtHan_WOL.png");
}

TEST(EvtHanWOLForm, CloseStoresRowsAndTracksChanges)
{
    TestProgramDir dir;
    tEvtHan_WakeOnLAN& w = Settings.EventHandlers.WakeOnLAN;
    w.Devices[5] = {"00:11:22:33:44:55", "Nas", false, true, false};
    w.Timeout = 120;
    BackupSettings = Settings;
    Settings.Changed = false;
    {
        TForm_EvtHan_WOL form;
        // A change of letter case alone is stored but does not count as a change: "Nas" becomes
        // "NAS" and the flag stays false.
        Child<QLineEdit>(&form, "edt_Device5_Name")->setText("NAS");
        form.btn_CloseClick();
        EXPECT_EQ(w.Devices[5].PCName, "NAS");
        EXPECT_FALSE(Settings.Changed);
    }
    {
        TForm_EvtHan_WOL form;
        // An empty timeout becomes 300 on closing; the backup holds 120, so this counts as a
        // change.
        Child<QLineEdit>(&form, "edt_TimeoutWakeTime")->setText("");
        form.btn_CloseClick();
        EXPECT_EQ(w.Timeout, 300);
        EXPECT_TRUE(Settings.Changed);
    }
    {
        Settings.Changed = true; // changed elsewhere before the window opened
        // Puts the rows back to the backup, so only the flag set above can keep Changed true after
        // the tick is undone.
        w = BackupSettings.EventHandlers.WakeOnLAN;
        TForm_EvtHan_WOL form;
        Child<QCheckBox>(&form, "chk_Device5_Resume")->setChecked(true);
        EXPECT_TRUE(w.Devices[5].WakeOnResuming);
        Child<QCheckBox>(&form, "chk_Device5_Resume")->setChecked(false);
        form.btn_CloseClick();
        EXPECT_TRUE(Settings.Changed);
    }
}

TEST(EvtHanMiCasaVerdeForm, ListsTestsAndChangeTracking)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    FakeHomeController fake;
    // The port has to be stored before the form is built, because building it already fetches the
    // scene list.
    WriteTGXRegStr(QString(), "MiCasaVerdePort", QString::number(fake.port()));
    tEvtHan_MiCasaVerde& v = Settings.EventHandlers.MiCasaVerde;
    v.ControllerIPName = "127.0.0.1";
    v.TGXStart = "7";
    v.TGXClose = "-1";
    BackupSettings = Settings;
    Settings.Changed = false;
    TForm_EvtHan_MiCasaVerde form;
    QComboBox* start = Child<QComboBox>(&form, "cbb_TGXStart");
    EXPECT_EQ(Items(start), (QStringList{"No Action", "[3]  Movie", "[7]   Lights up "}));
    // Index 2 is the entry for stored scene 7; the list position and the scene number are
    // different things.
    EXPECT_EQ(start->currentIndex(), 2);
    EXPECT_FALSE(Child<QComboBox>(&form, "cbb_PowerOn")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&form, "btn_Test_TGXStart")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&form, "btn_Test_TGXClose")->isEnabled());
    // Filling the lists must not count as an edit.
    EXPECT_FALSE(Settings.Changed);
    // Changing a scene and changing it back leaves the flag as it was.
    start->setCurrentIndex(1);
    EXPECT_EQ(v.TGXStart, "3");
    EXPECT_TRUE(Settings.Changed);
    start->setCurrentIndex(2);
    EXPECT_FALSE(Settings.Changed);
    // TEST shows the answer.
    Child<QPushButton>(&form, "btn_Test_TGXStart")->click();
    EXPECT_EQ(Child<QLabel>(&form, "lbl_TestResults")->text(), "<RunSceneResponse><OK>OK</OK></RunSceneResponse>");
    // The request carries the scene number 7, not the list index 2.
    EXPECT_TRUE(fake.requests().last().endsWith("SceneNum=7"));
    Screenshot(&form, "EvtHan_MiCasaVerde.png");
    fake.setRunSceneAnswer("", 500);
    Child<QPushButton>(&form, "btn_Test_TGXStart")->click();
    EXPECT_EQ(Child<QLabel>(&form, "lbl_TestResults")->text(), "Communication with the Mi Casa Vera API has failed.");
    // The count covers the whole test, so the successful steps and the failed one together show a
    // single prompt.
    EXPECT_TRUE(prompts->shown.size() == 1);
}

TEST(EvtHanMiCasaVerdeForm, NoAddressOrUnreachableController)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    tEvtHan_MiCasaVerde& v = Settings.EventHandlers.MiCasaVerde;
    v.ControllerIPName = "";
    v.MoviePlaybackStart = "4";
    BackupSettings = Settings;
    {
        TForm_EvtHan_MiCasaVerde form;
        // Without an address each row offers only "No Action", even the one with scene 4 stored,
        // and no prompt appears.
        for (const auto& r : form.Rows) {
            EXPECT_EQ(Items(r.List), QStringList{"No Action"}) << r.Event;
            EXPECT_FALSE(r.Test->isEnabled()) << r.Event;
        }
        EXPECT_TRUE(prompts->shown.isEmpty());
    }
    // A controller that cannot be reached changes no stored number.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    // Port 0 made the system pick a free port. It is read before closing, as serverPort returns 0
    // once the server stops listening; afterwards connections to it find no listener.
    const quint16 port = closed.serverPort();
    closed.close();
    WriteTGXRegStr(QString(), "MiCasaVerdePort", QString::number(port));
    v.ControllerIPName = "127.0.0.1";
    v.TGXClose = "12";
    BackupSettings = Settings;
    Settings.Changed = false;
    // v refers into Settings, so a separate copy is needed to see whether building the form
    // altered it.
    const tEvtHan_MiCasaVerde before = v;
    TForm_EvtHan_MiCasaVerde form;
    EXPECT_EQ(v, before);
    EXPECT_FALSE(Settings.Changed);
    // With no scene names available, stored scene 12 is still listed and selected, by its number
    // alone.
    EXPECT_EQ(form.Row("TGXClose")->List->currentText(), "[12]");
}
