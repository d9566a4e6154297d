/*
 * Runs the home controller client against a fake server on this machine: which scene texts fire,
 * how the request addresses look, how the scene list is parsed and what happens when a request
 * fails. UseController leads the client to the fake through two pieces of global state, the port
 * in the registry and the address in Settings, so it has to run before the request.
 * ScopedScriptedPrompts collects the messages in its shown list, which is how the tests tell a
 * reported failure from a quiet one.
 */
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_MiCasaVerde.h"
#include "shared/TGX_Registry.h"
#include "tests/support/FakeHomeController.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// Points the settings' controller at the fake.
void UseController(const FakeHomeController& fake)
{
    WriteTGXRegStr(QString(), QStringLiteral("MiCasaVerdePort"), QString::number(fake.port()));
    Settings.EventHandlers.MiCasaVerde.ControllerIPName = QStringLiteral("127.0.0.1");
}

// A port nothing listens on.
quint16 ClosedPort()
{
    QTcpServer s;
    // Port 0 lets the system pick a free port. The server is destroyed on return, which closes the
    // port again before the caller uses it.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

// A scene fires when the whole text, apart from blanks around it, is a whole number above zero: "
// 12 " does, "3x" and "2.5" do not.
TEST(MiCasaVerde, SceneFiringRule)
{
    const struct
    {
        const char* text;
        bool fires;
    } cases[] = {
        {"3", true},
        {" 12 ", true},
        {"1", true},
        {"0", false},
        {"-1", false},
        {"", false},
        {"abc", false},
        {"2.5", false},
        {"3x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneFires(QString::fromUtf8(c.text)), c.fires) << c.text;
}

TEST(MiCasaVerde, RequestsNameTheControllerAndScene)
{
    TestProgramDir dir;
    EXPECT_EQ(RunSceneURL("vera", "5"),
        "http://vera:3480/data_request?id=action&serviceId=urn:micasaverde-com:serviceId:HomeAutomationGateway1"
        "&action=RunScene&SceneNum=5");
    EXPECT_EQ(SceneListURL("10.0.0.2"), "http://10.0.0.2:3480/data_request?id=sdata&output_format=xml");
}

// Scenes are the direct children of a scenes element directly under the root, whatever their tag,
// so x counts as one. Broken XML gives an empty list even when a complete scene came before the
// break, and so does a document with a doctype.
TEST(MiCasaVerde, SceneListParsing)
{
    QByteArray many = "<root><scenes>";
    for (int i = 1; i <= 5000; ++i) many += "<scene name=\"S" + QByteArray::number(i) + "\" id=\"" + QByteArray::number(i) + "\"/>";
    many += "</scenes></root>";
    const struct
    {
        const char* what;
        QByteArray xml;
        int count;
        QString firstName, firstID;
    } cases[] = {
        {"two", "<root><scenes><scene name=\"Movie\" id=\"3\"/><x name=\" Dim \" id=\"7\"/></scenes></root>", 2, "Movie", "3"},
        {"padding kept", "<r><scenes><s name=\"  A b  \" id=\"9\"/></scenes></r>", 1, "  A b  ", "9"},
        {"missing attributes", "<r><scenes><s/><s id=\"4\"/></scenes></r>", 2, "", ""},
        {"deeper ignored", "<r><scenes><s name=\"A\" id=\"1\"><s name=\"B\" id=\"2\"/></s></scenes><x><scenes><s id=\"5\"/></scenes></x></r>", 1, "A", "1"},
        {"not XML", "this is not xml", 0, "", ""},
        {"broken XML", "<r><scenes><s name=\"A\" id=\"1\"/>", 0, "", ""},
        {"doctype", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><scenes><s name=\"&e;\" id=\"1\"/></scenes></r>", 0, "", ""},
        {"empty", "", 0, "", ""},
        {"thousands", many, 5000, "S1", "1"},
    };
    for (const auto& c : cases) {
        const QList<tScene> s = ParseSceneList(QString::fromUtf8(c.xml));
        ASSERT_EQ(s.size(), c.count) << c.what;
        // The empty rows have no first element to look at, and calling first() on an empty list is
        // not allowed.
        if (c.count) {
            EXPECT_EQ(s.first().Name, c.firstName) << c.what;
            EXPECT_EQ(s.first().ID, c.firstID) << c.what;
        }
    }
}

TEST(MiCasaVerde, RunSceneReachesTheController)
{
    TestProgramDir dir;
    FakeHomeController fake;
    UseController(fake);
    ScopedScriptedPrompts prompts;
    EXPECT_TRUE(EventHandler_MiCasaVerde("3"));
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first(),
        "/data_request?id=action&serviceId=urn:micasaverde-com:serviceId:HomeAutomationGateway1&action=RunScene&SceneNum=3");
    const QList<tScene> scenes = RequestSceneList("127.0.0.1");
    ASSERT_EQ(scenes.size(), 3);
    // The client puts "No Action" in front of the controller's two scenes. Its id -1 is one that
    // SceneFires turns down.
    EXPECT_EQ(scenes.at(0), (tScene{"No Action", "-1"}));
    EXPECT_EQ(scenes.at(2), (tScene{" Lights up ", "7"}));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST(MiCasaVerde, FailedRequests)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    WriteTGXRegStr(QString(), QStringLiteral("MiCasaVerdePort"), QString::number(ClosedPort()));
    Settings.EventHandlers.MiCasaVerde.ControllerIPName = QStringLiteral("127.0.0.1");
    // The log goes into the temporary folder so that the quiet failure can be read back below.
    ErrorLogFile = dir.file("TGX_ErrorLog.txt");
    // In the running program a failure is shown.
    EXPECT_FALSE(EventHandler_MiCasaVerde("3"));
    EXPECT_EQ(prompts->shown.size(), 1);
    // Going down, it is only logged.
    EXPECT_FALSE(EventHandler_MiCasaVerdeQuiet("4"));
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(dir.read("TGX_ErrorLog.txt")).contains("[EventHandler_MiCasaVerde] Scene 4 not run on 127.0.0.1"));
    // An unreachable list leaves only "No Action"; an empty address asks nothing.
    EXPECT_EQ(RequestSceneList("127.0.0.1").size(), 1);
    // The unreachable list may have added a message of its own, so the count is taken afresh
    // before the empty address is tried.
    const int shown = prompts->shown.size();
    EXPECT_EQ(RequestSceneList("").size(), 1);
    EXPECT_EQ(prompts->shown.size(), shown);
    // An error status from the controller counts as a failure.
    FakeHomeController fake;
    // Here the connection works and the status 500 alone makes the request fail.
    fake.setRunSceneAnswer("no such scene", 500);
    UseController(fake);
    EXPECT_FALSE(EventHandler_MiCasaVerdeQuiet("9"));
}
