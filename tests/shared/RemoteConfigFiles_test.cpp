// Reading and writing the mapping files (TGX_AdvRemMapCfg.xml and Profiles/*), the background
// load, and the dump tool.
#include "shared/TGX_Types_RemoteControl.h"

#include "tests/support/BuildTree.h"
#include "tests/support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace remcon_files_test {

// A temporary folder that is deleted with the object. Its path ends with a slash because the tests
// append relative names to it directly.
class Folder
{
public:
    Folder() { EXPECT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    void write(const QString& rel, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path() + rel).path());
        QFile f(path() + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << rel.toStdString();
        f.write(bytes);
    }
    QByteArray read(const QString& rel) const
    {
        QFile f(path() + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

// Builds a configuration document. The arguments go in as raw markup without escaping, which lets
// the tests place entities, odd elements or broken text in them; extra stands before Profiles.
QByteArray Config(const QByteArray& profiles, const QByteArray& extra = QByteArray())
{
    return "<?xml version=\"1.0\"?><TGX_AdvRemMapCfg>" + extra + "<Profiles>" + profiles + "</Profiles></TGX_AdvRemMapCfg>";
}

QByteArray P(const QByteArray& name, const QByteArray& file, const QByteArray& enabled = "True", const QByteArray& app = "")
{
    return "<P><Name>" + name + "</Name><Description>d</Description><AppString>" + app + "</AppString><Filename>" + file +
        "</Filename><Enabled>" + enabled + "</Enabled></P>";
}

QByteArray Profile(const QByteArray& buttons, const QByteArray& app = "")
{
    return "<?xml version=\"1.0\"?><TGX_AdvRemMapPrfl><Mode><AppStr>" + app + "</AppStr><Buttons>" + buttons +
        "</Buttons></Mode></TGX_AdvRemMapPrfl>";
}

// A folder with one enabled profile "p.rcp" holding buttons.
TRemoteControl ReadOneProfile(const QByteArray& buttons, QStringList* faults = nullptr)
{
    Folder f;
    f.write("TGX_AdvRemMapCfg.xml", Config(P("G", "p.rcp")));
    f.write("Profiles/p.rcp", Profile(buttons));
    return ReadRemoteConfig(f.path(), faults);
}

// The document in UTF-16 (little endian, with a byte-order mark).
QByteArray Utf16(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    // size() counts 16-bit units, not bytes, hence the factor of two. The bytes are in the host's
    // order, which the FF FE mark announces on a little-endian machine.
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Profiles and Mode are parallel lists: Mode[i] holds the buttons of Profiles[i], so a profile
// whose file yields nothing still needs an empty mode in its place.
bool Consistent(const TRemoteControl& rc) { return rc.Profiles.size() == rc.Mode.size(); }

QString Fixture(const QString& rel) { return SourceTreeFile(QStringLiteral("tests/fixtures/remcon/") + rel); }

// Returns an empty array when the file cannot be opened, so callers assert that the expected bytes
// are not empty before comparing; otherwise two missing files would count as equal.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace remcon_files_test

using namespace remcon_files_test;

TEST(RemoteConfigRead, NoConfigurationFileGivesTheDefaults)
{
    Folder f;
    QStringList faults;
    const TRemoteControl rc = ReadRemoteConfig(f.path(), &faults);
    EXPECT_TRUE(rc.ShowSysTrayBalloonHint);
    EXPECT_EQ(rc.LongPressThreshold, 2000);
    EXPECT_TRUE(rc.Profiles.isEmpty());
    EXPECT_TRUE(rc.Mode.isEmpty());
    EXPECT_TRUE(faults.isEmpty()); // a missing file is no fault
}

// The second profile is disabled and has no file. It must still take slot 1 in both lists, or the
// mode with index 2 would no longer belong to the profile with index 2, and it must not add a
// fault.
TEST(RemoteConfigRead, ThreeProfilesWithTheSecondFileMissing)
{
    QStringList faults;
    const TRemoteControl rc = ReadRemoteConfig(Fixture("three-profiles"), &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_FALSE(rc.ShowSysTrayBalloonHint);
    EXPECT_EQ(rc.LongPressThreshold, 1500);
    ASSERT_EQ(rc.Profiles.size(), 3);
    ASSERT_EQ(rc.Mode.size(), 3);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    EXPECT_EQ(rc.Profiles[1], (TRemoteProfile{"Global 2", "Second global", "", "Global 2.rcp", false}));
    EXPECT_EQ(rc.Profiles[2], (TRemoteProfile{"TGX", "The front end", "TGX v", "TGX.rcp", true}));
    EXPECT_EQ(rc.Mode[1], TRemoteMode()); // no title text, no buttons
    ASSERT_EQ(rc.Mode[0].Button.size(), 3);
    const TButtonAction& ok = rc.Mode[0].Button[0];
    EXPECT_EQ(ok.Name, "Ok");
    EXPECT_EQ(ok.ShrtPress.Action, rcaCustomHotKey);
    EXPECT_TRUE(ok.ShrtPress.Overridable);
    EXPECT_EQ(ok.ShrtPress.Desc, "Enter key");
    EXPECT_EQ(ok.ShrtPress.HotKey, (TActionHotKey{false, false, false, false, vkReturn}));
    EXPECT_EQ(ok.LongPress.Action, rcaTGX_SleepPC);
    EXPECT_EQ(rc.Mode[0].Button[1].ShrtPress.MediaCmd, TMediaCommands::VOLUME_UP);
    EXPECT_EQ(rc.Mode[0].Button[2].ShrtPress.Action, rcaNoAction);
    EXPECT_EQ(rc.Mode[2].AppStr, "TGX v");
    const TAction& exe = rc.Mode[2].Button[1].ShrtPress;
    EXPECT_EQ(exe.CustExe, (TActionCustomExe{"/usr/bin/gedit", "--new-window \"a b\"", "/tmp", false, true}));
    EXPECT_EQ(rc.Mode[2].Button[1].LongPress.CustURL.URL, "https://example.org/a?b=1&c=2");
}

// Each case is the markup of one button, read through ReadOneProfile as the only button of an
// enabled profile, and a lambda that checks the resulting record. All of them are accepted without
// a fault: odd input falls back to a default instead of being reported.
TEST(RemoteConfigRead, EdgeCases)
{
    struct Case
    {
        const char* what;
        QByteArray button;
        std::function<void(const TButtonAction&)> check;
    };
    const QByteArray hotkey = "<ShrtPress><Action>rcaCustomHotKey</Action></ShrtPress>";
    const Case cases[] = {
        {"a 300-character description is cut to 255",
            "<B><ButtonName>Ok</ButtonName><ShrtPress><Description>" + QByteArray(300, 'd') +
                "</Description><Action>rcaClose</Action></ShrtPress></B>",
            [](const TButtonAction& b) { EXPECT_EQ(b.ShrtPress.Desc, QString(255, 'd')); }},
        {"a hot key without HotKey: no modifiers, vkNone", "<B><ButtonName>Ok</ButtonName>" + hotkey + "</B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.ShrtPress.Action, rcaCustomHotKey);
                EXPECT_EQ(b.ShrtPress.HotKey, (TActionHotKey{false, false, false, false, vkNone}));
            }},
        {"a media command ignores a CustomExe element",
            "<B><ButtonName>Ok</ButtonName><LongPress><Action>rcaMediaCmd</Action><MediaCmd>MEDIA_STOP</MediaCmd>"
            "<CustomExe><Exe>/bin/sh</Exe><Hide>True</Hide></CustomExe></LongPress></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.LongPress.MediaCmd, TMediaCommands::MEDIA_STOP);
                // The action decides which sub-record is read. The CustomExe element is present in
                // the markup, yet the record equals a default one.
                EXPECT_EQ(b.LongPress.CustExe, TActionCustomExe());
            }},
        {"a URL inside CustomURL is read",
            "<B><ButtonName>Ok</ButtonName><ShrtPress><Action>rcaCustomURL</Action><CustomURL><URL>https://a.example/</URL>"
            "</CustomURL></ShrtPress></B>",
            [](const TButtonAction& b) { EXPECT_EQ(b.ShrtPress.CustURL.URL, "https://a.example/"); }},
        {"a URL without CustomURL is empty",
            "<B><ButtonName>Ok</ButtonName><ShrtPress><Action>rcaCustomURL</Action><URL>https://a.example/</URL></ShrtPress></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.ShrtPress.Action, rcaCustomURL);
                EXPECT_EQ(b.ShrtPress.CustURL.URL, QString());
            }},
        {"no ButtonName reads as Missing, no press as nothing", "<B/>",
            [](const TButtonAction& b) {
                // "Missing" is the text given for an absent element, here as in a profile entry
                // without fields. An element that is present but empty stays empty, as the round
                // trip with the blank description of "Global 2" shows.
                EXPECT_EQ(b.Name, "Missing");
                EXPECT_EQ(b.ShrtPress, TAction());
                EXPECT_EQ(b.LongPress, TAction());
            }},
        {"a press without Action has no action but keeps its description",
            "<B><ButtonName>Ok</ButtonName><ShrtPress><Description>x</Description><Overridable>1</Overridable></ShrtPress></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.ShrtPress.Action, rcaNoAction);
                EXPECT_EQ(b.ShrtPress.Desc, "x");
                EXPECT_TRUE(b.ShrtPress.Overridable);
            }},
        {"unknown members read as nothing",
            "<B><ButtonName>Ok</ButtonName><ShrtPress><Action>rcaFormatDisk</Action></ShrtPress>"
            "<LongPress><Action>rcaCustomHotKey</Action><HotKey><Key>vkEject</Key><CTRL>true</CTRL></HotKey></LongPress></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.ShrtPress.Action, rcaNoAction);
                EXPECT_EQ(b.LongPress.HotKey, (TActionHotKey{true, false, false, false, vkNone}));
            }},
        {"the first of repeated elements wins",
            "<B><ButtonName>Ok</ButtonName><ButtonName>Play</ButtonName><ShrtPress><Action>rcaClose</Action>"
            "<Action>rcaLaunchTGX</Action></ShrtPress><ShrtPress><Action>rcaTGX_ShowSort</Action></ShrtPress>"
            "<LongPress><Action>rcaCustomHotKey</Action><HotKey><Key>vkA</Key></HotKey><HotKey><Key>vkB</Key><ALT>1</ALT></HotKey>"
            "</LongPress></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.Name, "Ok");
                EXPECT_EQ(b.ShrtPress.Action, rcaClose);
                EXPECT_EQ(b.LongPress.HotKey, (TActionHotKey{false, false, false, false, vkA}));
            }},
        {"elements in any order",
            "<B><LongPress><HotKey><Key>vkF5</Key><SHFT>True</SHFT></HotKey><Action>rcaCustomHotKey</Action></LongPress>"
            "<ButtonName>Up</ButtonName></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.Name, "Up");
                // HotKey comes before Action, so the reader cannot tell while passing it whether
                // the press will need it. SHFT is the third of the four flags.
                EXPECT_EQ(b.LongPress.HotKey, (TActionHotKey{false, false, true, false, vkF5}));
            }},
        {"markup and control characters in texts stay texts",
            "<B><ButtonName>&lt;b&gt;Ok&lt;/b&gt;</ButtonName><ShrtPress><Description>a&#9;b&#13;c&amp;</Description>"
            "<Action>rcaCustomExe</Action><CustomExe><Exe><![CDATA[/x/<y>]]></Exe><Params>-a<i>b</i>c</Params></CustomExe>"
            "</ShrtPress></B>",
            [](const TButtonAction& b) {
                EXPECT_EQ(b.Name, "<b>Ok</b>");
                // The carriage return is given as a character reference because an XML parser
                // turns a literal one into a line feed.
                EXPECT_EQ(b.ShrtPress.Desc, "a\tb\rc&");
                EXPECT_EQ(b.ShrtPress.CustExe.Exe, "/x/<y>");
                EXPECT_EQ(b.ShrtPress.CustExe.Params, "-abc"); // the text of every descendant
            }},
    };
    for (const auto& c : cases) {
        QStringList faults;
        const TRemoteControl rc = ReadOneProfile(c.button, &faults);
        ASSERT_EQ(rc.Mode.size(), 1) << c.what;
        ASSERT_EQ(rc.Mode[0].Button.size(), 1) << c.what;
        SCOPED_TRACE(c.what);
        c.check(rc.Mode[0].Button[0]);
        EXPECT_TRUE(faults.isEmpty()) << c.what;
    }
}

// One text is used both as the Enabled flag and as the long-press threshold, so each row shows how
// the two conversions differ.
TEST(RemoteConfigRead, ValuesOfBooleansAndThresholds)
{
    struct Case
    {
        QByteArray text;
        bool enabled;
        int threshold;
    };
    // A flag is true for the word true in any letter case or for a number other than zero; blanks
    // around the word are not trimmed. The threshold takes only a whole number that fits an int
    // and otherwise stays at 2000. So 1e3 is a true flag but no threshold, 99999999999 is a true
    // flag but too large, and -5 is a true flag and is taken unchanged as the threshold.
    const Case cases[] = {
        {"True", true, 2000},
        {"true", true, 2000},
        {"TRUE", true, 2000},
        {"1", true, 1},
        {"2", true, 2},
        {"0", false, 0},
        {"False", false, 2000},
        {"yes", false, 2000},
        {" true ", false, 2000},
        {"", false, 2000},
        {"abc", false, 2000},
        {"1e3", true, 2000},
        {"-5", true, -5},
        {"99999999999", true, 2000},
        {"2147483647", true, 2147483647},
    };
    for (const auto& c : cases) {
        Folder f;
        f.write("TGX_AdvRemMapCfg.xml", Config(P("G", "p.rcp", c.text), "<LongPressThreshold>" + c.text + "</LongPressThreshold>"));
        const TRemoteControl rc = ReadRemoteConfig(f.path());
        ASSERT_EQ(rc.Profiles.size(), 1);
        EXPECT_EQ(rc.Profiles[0].Enabled, c.enabled) << c.text.constData();
        EXPECT_EQ(rc.LongPressThreshold, c.threshold) << c.text.constData();
    }
    // a threshold made of letters, and the balloon flag's default and values
    Folder f;
    f.write("TGX_AdvRemMapCfg.xml", Config("", "<LongPressThreshold>abc</LongPressThreshold><ShowSysTrayBalloonHint>no</ShowSysTrayBalloonHint>"));
    TRemoteControl rc = ReadRemoteConfig(f.path());
    EXPECT_EQ(rc.LongPressThreshold, 2000);
    // Neither text can be converted, so both members keep their defaults. For the balloon hint
    // that is true, whereas an unreadable Enabled becomes false.
    EXPECT_TRUE(rc.ShowSysTrayBalloonHint);
    f.write("TGX_AdvRemMapCfg.xml", Config("", "<ShowSysTrayBalloonHint>0</ShowSysTrayBalloonHint>"));
    EXPECT_FALSE(ReadRemoteConfig(f.path()).ShowSysTrayBalloonHint);
    // missing profile fields
    f.write("TGX_AdvRemMapCfg.xml", Config("<Profile/>"));
    rc = ReadRemoteConfig(f.path());
    ASSERT_EQ(rc.Profiles.size(), 1);
    // The entry is called Profile instead of P and is counted all the same. Absent texts become
    // "Missing" and an absent Enabled becomes false.
    EXPECT_EQ(rc.Profiles[0], (TRemoteProfile{"Missing", "Missing", "Missing", "Missing", false}));
}

TEST(RemoteConfigRead, RefusedFileNameLeavesTheModeEmptyAndIsLogged)
{
    Folder f;
    // This file exists and holds a button, so Mode[0] would have one if the reader followed the
    // path out of Profiles.
    f.write("secret.rcp", Profile("<B><ButtonName>Ok</ButtonName></B>"));
    f.write("Profiles/good.rcp", Profile("<B><ButtonName>Ok</ButtonName></B>"));
    f.write("TGX_AdvRemMapCfg.xml", Config(P("G1", "../secret.rcp") + P("G2", "good.rcp") + P("App", "/etc/hostname") + P("W", "..\\x.rcp")));
    QStringList logged;
    // LoadRemoteConfig stores its result in the global RemCon and passes each fault to the
    // callback, whereas ReadRemoteConfig returns the record and collects faults in a list.
    LoadRemoteConfig(f.path(), [&](const QString& line) { logged << line; });
    ASSERT_EQ(RemCon.Profiles.size(), 4);
    ASSERT_EQ(RemCon.Mode.size(), 4);
    EXPECT_EQ(RemCon.Mode[0], TRemoteMode());
    EXPECT_EQ(RemCon.Mode[1].Button.size(), 1);
    EXPECT_EQ(RemCon.Mode[2], TRemoteMode());
    EXPECT_EQ(RemCon.Mode[3], TRemoteMode());
    // Three of the four names are refused: a parent path, an absolute path and one with a
    // backslash. The logged index counts from 0 and includes the accepted profile, hence 0, 2 and
    // 3.
    ASSERT_EQ(logged.size(), 3) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith("[LoadRemoteConfig] " + f.path() + "TGX_AdvRemMapCfg.xml: profile 0 (G1): the file name \"../secret.rcp\" is refused"))
        << logged[0].toStdString();
    EXPECT_TRUE(logged[1].contains("profile 2 (App)")) << logged[1].toStdString();
    EXPECT_TRUE(logged[2].contains("profile 3 (W)")) << logged[2].toStdString();
}

TEST(RemoteConfigRead, BrokenDocumentsKeepWhatWasReadAndAreLogged)
{
    const QByteArray okButton = "<B><ButtonName>Ok</ButtonName><ShrtPress><Action>rcaClose</Action></ShrtPress></B>";
    struct Case
    {
        const char* what;
        QByteArray config, profile;
        int profiles, buttons; // of mode 0 (-1: no mode 0)
        const char* fault;     // part of the logged line ("": none)
    };
    // The two cuts fall inside an element that still counts. In the configuration, 49 bytes
    // precede the first entry of 121, so a cut at 260 lies 90 bytes into the second, within the
    // closing Filename tag, and two profiles remain. In the profile file, 72 bytes precede the
    // first button of 82, so a cut at 140 lies 68 bytes into it, after its Action, and one button
    // remains. A document type declaration stops the reading before any profile, while an
    // undeclared entity stops it inside the first.
    const Case cases[] = {
        {"empty configuration", "", "", 0, -1, "not well-formed"},
        {"binary configuration", QByteArray("\x00\x01\xFF\xFE\x80garbage", 12), "", 0, -1, "not well-formed"},
        {"configuration without Profiles", "<TGX_AdvRemMapCfg><ShowSysTrayBalloonHint>False</ShowSysTrayBalloonHint></TGX_AdvRemMapCfg>", "", 0, -1,
            "no \"Profiles\" element"},
        {"configuration cut short in the second profile", Config(P("A", "p.rcp") + P("B", "q.rcp")).left(260), Profile(okButton), 2, 1,
            "not well-formed"},
        {"document type declaration", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>" + Config(P("&e;", "p.rcp")), "", 0, -1,
            "document type declaration"},
        {"undeclared entity", Config(P("&e;", "p.rcp")), Profile(okButton), 1, 0, "not well-formed"},
        {"profile without Mode", Config(P("A", "p.rcp")), "<TGX_AdvRemMapPrfl><Other/></TGX_AdvRemMapPrfl>", 1, 0, "no \"Mode\" element"},
        {"profile without Buttons", Config(P("A", "p.rcp")), "<TGX_AdvRemMapPrfl><Mode><AppStr>x</AppStr></Mode></TGX_AdvRemMapPrfl>", 1, 0,
            "no \"Buttons\" element"},
        {"profile cut short after a button", Config(P("A", "p.rcp")), Profile(okButton + okButton).left(140), 1, 1, "not well-formed"},
        {"empty profile", Config(P("A", "p.rcp")), "", 1, 0, "not well-formed"},
        {"only a comment", "<?xml version=\"1.0\"?><!-- nothing -->", "", 0, -1, "not well-formed"},
        {"profile in UTF-16", Config(P("A", "p.rcp")), Utf16(Profile(okButton)), 1, 1, ""},
    };
    for (const auto& c : cases) {
        Folder f;
        f.write("TGX_AdvRemMapCfg.xml", c.config);
        // An array made from "" is empty but not null, so the "empty profile" case does write a
        // file of zero bytes instead of leaving it out.
        if (!c.profile.isNull()) f.write("Profiles/p.rcp", c.profile);
        QStringList faults;
        const TRemoteControl rc = ReadRemoteConfig(f.path(), &faults);
        EXPECT_TRUE(Consistent(rc)) << c.what;
        EXPECT_EQ(rc.Profiles.size(), c.profiles) << c.what;
        if (c.buttons >= 0 && !rc.Mode.isEmpty()) {
            EXPECT_EQ(rc.Mode[0].Button.size(), c.buttons) << c.what;
        }
        if (QByteArray(c.fault).isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << c.what << ": " << faults.join('\n').toStdString();
        } else {
            // Exactly one line for a broken document: the reader must not add further faults that
            // only follow from the first.
            ASSERT_EQ(faults.size(), 1) << c.what << ": " << faults.join('\n').toStdString();
            EXPECT_TRUE(faults[0].contains(c.fault)) << c.what << ": " << faults[0].toStdString();
            EXPECT_TRUE(faults[0].startsWith("[LoadRemoteConfig] ")) << c.what;
        }
    }
}

TEST(RemoteConfigRead, ProfileFileThatIsAFolderOrUnreadable)
{
    Folder f;
    // Three enabled profiles, of which the first names a folder and the second a file without read
    // permission. The third is readable, so its button shows that an earlier failure does not stop
    // the loop.
    f.write("TGX_AdvRemMapCfg.xml", Config(P("A", "dir.rcp") + P("B", "locked.rcp") + P("C", "ok.rcp")));
    QDir().mkpath(f.path() + "Profiles/dir.rcp");
    f.write("Profiles/locked.rcp", Profile("<B><ButtonName>Ok</ButtonName></B>"));
    f.write("Profiles/ok.rcp", Profile("<B><ButtonName>Ok</ButtonName></B>"));
    ::chmod(QFile::encodeName(f.path() + "Profiles/locked.rcp").constData(), 0);
    QStringList faults;
    const TRemoteControl rc = ReadRemoteConfig(f.path(), &faults);
    ASSERT_EQ(rc.Mode.size(), 3);
    EXPECT_EQ(rc.Mode[0], TRemoteMode());
    EXPECT_EQ(rc.Mode[2].Button.size(), 1);
    // At least one, because the number of faults depends on the user running the test; the exact
    // count is checked below when that is not root.
    ASSERT_GE(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains("dir.rcp: it is a folder")) << faults[0].toStdString();
    if (::geteuid() != 0) { // root reads what mode 0 forbids
        ASSERT_EQ(faults.size(), 2);
        EXPECT_TRUE(faults[1].contains("locked.rcp: the file cannot be read")) << faults[1].toStdString();
        EXPECT_EQ(rc.Mode[1], TRemoteMode());
    }
}

TEST(RemoteConfigRead, LargeAndDeepDocuments)
{
    Folder f;
    // 10,000 profiles, every one enabled and naming the same file
    QByteArray many;
    for (int i = 0; i < 10000; ++i) many += P("P" + QByteArray::number(i), "p.rcp");
    f.write("TGX_AdvRemMapCfg.xml", Config(many));
    f.write("Profiles/p.rcp", Profile("<B><ButtonName>Ok</ButtonName></B>"));
    TRemoteControl rc = ReadRemoteConfig(f.path());
    EXPECT_EQ(rc.Profiles.size(), 10000);
    EXPECT_EQ(rc.Mode.size(), 10000);
    EXPECT_EQ(rc.Profiles[9999].Name, "P9999");
    EXPECT_EQ(rc.Mode[9999].Button.size(), 1);

    // a 50 MB profile file: a description of 50 million characters among buttons, and
    // elements nested 100,000 deep
    QByteArray big = "<?xml version=\"1.0\"?><TGX_AdvRemMapPrfl><Mode><Buttons><B><ButtonName>Ok</ButtonName><ShrtPress><Description>";
    big += QByteArray(50 * 1000 * 1000, 'x');
    big += "</Description><Action>rcaClose</Action></ShrtPress></B><B><ButtonName>";
    // A reader that calls itself once for each nested element would use stack in proportion to the
    // depth, so 100,000 levels would show it. The text at the bottom still belongs to ButtonName.
    for (int i = 0; i < 100000; ++i) big += "<n>";
    big += "Deep";
    for (int i = 0; i < 100000; ++i) big += "</n>";
    big += "</ButtonName></B></Buttons></Mode></TGX_AdvRemMapPrfl>";
    f.write("TGX_AdvRemMapCfg.xml", Config(P("A", "big.rcp")));
    f.write("Profiles/big.rcp", big);
    big.clear();
    QStringList faults;
    rc = ReadRemoteConfig(f.path(), &faults);
    ASSERT_EQ(rc.Mode.size(), 1);
    ASSERT_EQ(rc.Mode[0].Button.size(), 2);
    EXPECT_EQ(rc.Mode[0].Button[0].ShrtPress.Desc, QString(255, 'x'));
    // The text beyond 255 characters is dropped but still consumed, so the Action after it is
    // found.
    EXPECT_EQ(rc.Mode[0].Button[0].ShrtPress.Action, rcaClose);
    EXPECT_EQ(rc.Mode[0].Button[1].Name, "Deep");
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST(RemoteConfigRead, FileNamesAreFoundWithoutRegardToCase)
{
    Folder f;
    // The configuration file, the Profiles folder and the profile file are all spelled in another
    // letter case than the names asked for, which only matters where the file system tells the
    // cases apart.
    f.write("tgx_advremmapcfg.xml", Config(P("A", "Global.rcp")));
    f.write("profiles/GLOBAL.RCP", Profile("<B><ButtonName>Ok</ButtonName></B>"));
    const TRemoteControl rc = ReadRemoteConfig(f.path());
    ASSERT_EQ(rc.Mode.size(), 1);
    EXPECT_EQ(rc.Mode[0].Button.size(), 1);
}

// ---------------------------------------------------------------------------------------
namespace remcon_files_test {

// Every action kind in a global profile and in an application profile, with texts that need
// care in XML.
TRemoteControl EveryKind()
{
    TRemoteControl rc;
    rc.ShowSysTrayBalloonHint = false;
    rc.LongPressThreshold = 1750;
    // Two global profiles with an empty application text and two for applications, one name
    // holding characters that XML must escape. The second is disabled and gets no buttons below.
    rc.Profiles = {{"Global 1", "Everywhere", "", "Global 1.rcp", true}, {"Global 2", "", "", "Global 2.rcp", false},
        {"TGX", "Front end", "TGX v", "TGX.rcp", true}, {"Editor & <Co>", "\"quoted\"", "gedit", "Editor.rcp", true}};
    TButtons buttons;
    // Odd actions go to the short press and even ones to the long press, so action 3 is a short
    // press and, being divisible by three, overridable. The button name is taken from
    // kRemoteButtons at the same index, so that table needs at least as many entries as there are
    // actions.
    for (int a = 1; a < kRemConActionCount; ++a) {
        TButtonAction b;
        b.Name = QString::fromLatin1(kRemoteButtons[size_t(a)].Name);
        TAction& p = (a % 2) ? b.ShrtPress : b.LongPress;
        p.Action = TRemConActions(a);
        p.Overridable = a % 3 == 0;
        p.Desc = QStringLiteral("Action %1 <é ▶ 再生>").arg(a);
        // The sub-records are filled whatever the action is, so the round trip also shows that
        // those not belonging to the action are left out.
        p.HotKey = {true, a % 2 == 0, true, false, vkF5};
        p.MediaCmd = TMediaCommands::MEDIA_NEXTTRACK;
        p.CustExe = {"/usr/bin/prog", "--title \"A & B\"", "/home/user/My Files", true, true};
        p.CustURL.URL = "https://example.org/?a=1&b=<2>";
        if (a == rcaCustomHotKey) b.ShrtPress = b.LongPress; // both presses
        buttons.append(b);
    }
    TButtonAction empty;
    empty.Name = "Guide";
    buttons.append(empty);
    // The modes stand in the order of rc.Profiles and repeat their application texts. The last
    // gets only the first five buttons, so the two application profiles differ.
    rc.Mode = {{"", false, buttons}, {"", false, {}}, {"TGX v", false, buttons}, {"gedit", false, buttons.mid(0, 5)}};
    return rc;
}

// What the reader gives back of a record: descriptions and sub-records only where a press
// keeps them, "Overridable" only in global profiles.
TRemoteControl AsStored(TRemoteControl rc)
{
    for (TRemoteMode& m : rc.Mode)
        for (TButtonAction& b : m.Button)
            for (TAction* p : {&b.ShrtPress, &b.LongPress}) {
                // Starts from a default record and copies over what survives; a press without an
                // action therefore loses its description and its flag too.
                TAction kept;
                if (p->Action != rcaNoAction) {
                    kept.Action = p->Action;
                    kept.Overridable = m.AppStr.isEmpty() && p->Overridable;
                    // A range test, so it depends on the order of the enumeration: an action
                    // inserted between the two would also be expected to keep its description. The
                    // reader itself keeps one with rcaClose, as the edge cases show, so it is the
                    // writer that drops it.
                    if (p->Action >= rcaCustomHotKey && p->Action <= rcaCustomURL) kept.Desc = p->Desc;
                    if (p->Action == rcaCustomHotKey) kept.HotKey = p->HotKey;
                    if (p->Action == rcaMediaCmd) kept.MediaCmd = p->MediaCmd;
                    if (p->Action == rcaCustomExe) kept.CustExe = p->CustExe;
                    if (p->Action == rcaCustomURL) kept.CustURL = p->CustURL;
                }
                *p = kept;
            }
    return rc;
}

} // namespace remcon_files_test

TEST(RemoteConfigWrite, RoundTripAndSecondWriteGivesTheSameBytes)
{
    Folder f;
    const TRemoteControl rc = EveryKind();
    QString error;
    ASSERT_TRUE(WriteRemoteConfig(f.path(), rc, "4.0.2026.0001", &error)) << error.toStdString();
    QStringList faults;
    const TRemoteControl loaded = ReadRemoteConfig(f.path(), &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_EQ(loaded, AsStored(rc));

    const QByteArray config = f.read("TGX_AdvRemMapCfg.xml");
    const QByteArray tgx = f.read("Profiles/TGX.rcp");
    // Writes the record that was read, not the original. Equal bytes mean that the files are a
    // stable form: whatever the first write left out changes nothing in the second.
    ASSERT_TRUE(WriteRemoteConfig(f.path(), loaded, "4.0.2026.0001", &error)) << error.toStdString();
    EXPECT_EQ(f.read("TGX_AdvRemMapCfg.xml"), config);
    EXPECT_EQ(f.read("Profiles/TGX.rcp"), tgx);
    EXPECT_EQ(ReadRemoteConfig(f.path()), loaded);

    // the fixture's records: load, write, load gives equal records
    const TRemoteControl fixture = ReadRemoteConfig(Fixture("three-profiles"));
    Folder g;
    ASSERT_TRUE(WriteRemoteConfig(g.path(), fixture, "4.0.2026.0001"));
    EXPECT_EQ(ReadRemoteConfig(g.path()), fixture);
}

TEST(RemoteConfigWrite, GoldenFiles)
{
    Folder f;
    ASSERT_TRUE(WriteRemoteConfig(f.path(), EveryKind(), "4.0.2026.0001"));
    // One file for each profile besides the configuration; the disabled "Global 2" with its empty
    // mode gets one as well.
    for (const char* file : {"TGX_AdvRemMapCfg.xml", "Profiles/Global 1.rcp", "Profiles/Global 2.rcp", "Profiles/TGX.rcp", "Profiles/Editor.rcp"}) {
        const QByteArray golden = FileBytes(Fixture(QStringLiteral("golden/") + file));
        ASSERT_FALSE(golden.isEmpty()) << file;
        EXPECT_EQ(f.read(file), golden) << file;
    }
    EXPECT_EQ(QDir(f.path() + "Profiles").entryList(QDir::Files | QDir::Hidden).size(), 4); // no temporary file left
}

TEST(RemoteConfigWrite, LayoutRules)
{
    TRemoteControl rc;
    QByteArray config = RemoteConfigDocument(rc, "1.2.3.0004");
    EXPECT_TRUE(config.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << config.constData();
    EXPECT_TRUE(config.contains("<TGX_AdvRemMapCfg Profiles=\"0\" TGXVer=\"1.2.3.0004\">")) << config.constData();
    EXPECT_TRUE(config.contains("<Profiles/>")) << config.constData();

    rc.Profiles = {{"", "", "", "e.rcp", false}};
    TButtonAction b;
    b.Name = "Ok";
    rc.Mode = {{"", false, {b}}};
    config = RemoteConfigDocument(rc, "1");
    EXPECT_TRUE(config.contains("<P>\n      <Name></Name>\n      <Description></Description>\n      <AppString></AppString>\n"
                                "      <Filename>e.rcp</Filename>\n      <Enabled>False</Enabled>\n    </P>"))
        << config.constData();
    // a button without actions is a "B" with only its name
    EXPECT_TRUE(RemoteProfileDocument(rc, 0).contains("<B>\n        <ButtonName>Ok</ButtonName>\n      </B>")) << RemoteProfileDocument(rc, 0).constData();

    // characters XML cannot hold are left out; a carriage return survives
    rc.Profiles[0].Name = QString("a") + QChar(1) + QChar(0xD800) + "b\rc" + QChar(0xFFFF);
    Folder f;
    ASSERT_TRUE(WriteRemoteConfig(f.path(), rc, "1"));
    // U+0001, U+D800 as half of a surrogate pair and U+FFFF are dropped. The carriage return must
    // be written as a character reference, since a literal one would be read back as a line feed.
    EXPECT_EQ(ReadRemoteConfig(f.path()).Profiles[0].Name, "ab\rc");
}

TEST(RemoteConfigWrite, RefusedNameWritesNothing)
{
    Folder f;
    f.write("TGX_AdvRemMapCfg.xml", "old");
    TRemoteControl rc = EveryKind();
    // The bad name is in the last profile. Nothing may be written for the three before it, not
    // even the Profiles folder, so all names have to be checked before the first file is made.
    rc.Profiles[3].FileName = "../../evil.rcp";
    QString error;
    EXPECT_FALSE(WriteRemoteConfig(f.path(), rc, "1", &error));
    EXPECT_TRUE(error.contains("\"../../evil.rcp\" is refused")) << error.toStdString();
    EXPECT_EQ(f.read("TGX_AdvRemMapCfg.xml"), "old");
    EXPECT_FALSE(QFileInfo::exists(f.path() + "Profiles"));
}

TEST(RemoteConfigWrite, FailureLeavesEveryOldFile)
{
    Folder f;
    f.write("TGX_AdvRemMapCfg.xml", "old config");
    f.write("Profiles/Global 1.rcp", "old global");
    TRemoteControl rc = EveryKind();
    // a file name that the folder takes but whose temporary file is too long
    rc.Profiles[3].FileName = QString(250, 'e');
    QString error;
    // The first three profiles can be prepared and the fourth cannot. The old "Global 1.rcp" must
    // survive that, so new contents may replace old files only after every temporary file is
    // written.
    EXPECT_FALSE(WriteRemoteConfig(f.path(), rc, "1", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(f.read("TGX_AdvRemMapCfg.xml"), "old config");
    EXPECT_EQ(f.read("Profiles/Global 1.rcp"), "old global");
    EXPECT_FALSE(QFileInfo::exists(f.path() + "Profiles/TGX.rcp"));
    EXPECT_EQ(QDir(f.path() + "Profiles").entryList(QDir::Files | QDir::Hidden), QStringList{"Global 1.rcp"});

    // the first rename fails (a folder stands where the first profile's file goes)
    rc = EveryKind();
    // A file cannot be renamed over a folder, so the replacement already fails at the first
    // profile and the later files must not appear.
    QDir().mkpath(f.path() + "Profiles/Global 1.rcp.d");
    rc.Profiles[0].FileName = "Global 1.rcp.d";
    EXPECT_FALSE(WriteRemoteConfig(f.path(), rc, "1", &error));
    EXPECT_EQ(f.read("TGX_AdvRemMapCfg.xml"), "old config");
    EXPECT_FALSE(QFileInfo::exists(f.path() + "Profiles/TGX.rcp"));
}

TEST(RemoteConfigWrite, MissingFoldersAreCreated)
{
    Folder f;
    const QString folder = f.path() + "TGX Remote Handler/";
    ASSERT_TRUE(WriteRemoteConfig(folder, EveryKind(), "1"));
    EXPECT_TRUE(QFileInfo::exists(folder + "Profiles/TGX.rcp"));
    EXPECT_EQ(ReadRemoteConfig(folder).Profiles.size(), 4);
}

TEST(RemoteConfigLoad, BackgroundLoadIsHandedToTheStartingThread)
{
    Folder f;
    ASSERT_TRUE(WriteRemoteConfig(f.path(), EveryKind(), "1"));
    // Spoils one of the files just written, so that the load has a single fault to report.
    f.write("Profiles/Editor.rcp", "<broken");
    RemCon.LongPressThreshold = 42; // untouched until the hand-over
    QStringList logged;
    Qt::HANDLE loggedOn = nullptr;
    // The callback refers to locals of this test, so the test has to wait for the load before it
    // returns.
    BGLoadRemoteConfig(f.path(), [&](const QString& line) {
        logged << line;
        loggedOn = QThread::currentThreadId();
    });
    EXPECT_FALSE(RemoteConfigLoaded());
    EXPECT_EQ(RemCon.LongPressThreshold, 42); // no event processed yet: the record is not replaced
    // Until this thread processes events, the loaded record is not put into RemCon; the wait is
    // where that happens.
    ASSERT_TRUE(WaitForRemoteConfig(30000));
    EXPECT_EQ(RemCon.LongPressThreshold, 1750);
    EXPECT_EQ(RemCon.Profiles.size(), 4);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("Editor.rcp: not well-formed"));
    // The log line is delivered on the starting thread as well, not on the one that reads the
    // files.
    EXPECT_EQ(loggedOn, QThread::currentThreadId());
}

TEST(RemoteConfigDump, ToolPrintsTheFixtureAsExpected)
{
    QProcess p;
    // Runs the program from the build tree, so remcon-dump has to be built before this test.
    p.start(BuildTreeFile("tools/remcon-dump/remcon-dump"), {Fixture("three-profiles")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray expected = FileBytes(Fixture("three-profiles.dump"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(p.readAllStandardOutput(), expected);
    EXPECT_TRUE(p.readAllStandardError().isEmpty());
    // The same text through the library call: if only the process output differs, the cause lies
    // in the tool and not in reading or dumping.
    EXPECT_EQ(DumpRemoteControl(ReadRemoteConfig(Fixture("three-profiles"))).toUtf8(), expected);
}
