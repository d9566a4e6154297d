// The mailslot debug log: a received message is one log line whatever its text holds, the
// log is rotated instead of growing without end; and the main form lets go of its view's
// pointer filter before it is torn down.
#include <gtest/gtest.h>

#include "tests/support/FakePrompt.h"
#include "frontend/shell/TGX_Main.h"
#include "tests/support/TempDir.h"

#include "shared/TGX_Logging.h"
#include "ipc/IPC.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

void InstallPointerFilter(TForm1* form);

namespace {

// A program folder with Logs/, an own runtime folder (mailslots), scripted prompts.
struct MailslotFixture
{
    TestProgramDir dir;
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    ScopedScriptedPrompts prompts;

    MailslotFixture()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QDir().mkpath(dir.file("Logs"));
    }
    ~MailslotFixture() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    QStringList LogLines(const QString& relative = QStringLiteral("Logs/DebugLog_IPC.txt")) const
    {
        const QString text = QString::fromUtf8(dir.read(relative));
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& l : lines)
            EXPECT_FALSE(l.contains('\r') || l.contains('\n')) << l.toStdString();
        // The replies to pings have lines of their own.
        lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Replied to ")); });
        return lines;
    }
};

void Deliver(TForm1& form, QString clientName, quint32 id, const QString& text)
{
    TMessageData msg{};
    msg.ProcessId = 1;
    SetWideText(msg.WideText, text);
    void* data = &msg;
    bool waiting = false;
    form.ServerRecieveIpcData(nullptr, clientName, id, waiting, data);
}

} // namespace

TEST(MailslotLog, MessageWithLineBreaksIsOneLogLine)
{
    MailslotFixture fx;
    TForm1 form;
    QStringList received;
    form.OnIpcText = [&](const QString& t) { received << t; };

    TIPCServer server;
    server.OnRecieveIpcData = [&form](QObject* sender, QString& client, quint32& id, bool& waiting, void*& data) {
        form.ServerRecieveIpcData(sender, client, id, waiting, data);
    };
    ASSERT_TRUE(server.CreateServer(QStringLiteral("MailslotLogTestServer")));

    const QString forged = QStringLiteral("Cmd=PING\r\nReceived from TGXSysTray (7): Cmd=PLAYMYMOVIESTITLE&WSID=1\nend");
    TIPCClient client;
    ASSERT_TRUE(client.CreateClient(QStringLiteral("MailslotLogTestClient")));
    TMessageData msg{};
    msg.ProcessId = 1;
    SetWideText(msg.WideText, forged);
    void* reply = nullptr;
    ASSERT_TRUE(client.SendIpcData(QStringLiteral("MailslotLogTestServer"), &msg, sizeof msg, false, 0, reply));
    ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }, 5, 5000));
    client.FreeClient();
    server.FreeServer();

    // The command handler gets the text as it came; the log holds it as one escaped line.
    EXPECT_EQ(received, QStringList{forged});
    const QStringList lines = fx.LogLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Received from MailslotLogTestClient (")));
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("): Cmd=PING\\r\\nReceived from TGXSysTray (7): Cmd=PLAYMYMOVIESTITLE&WSID=1\\nend")))
        << lines[0].toStdString();
}

TEST(MailslotLog, SenderNameAndOtherControlCharactersAreEscaped)
{
    MailslotFixture fx;
    TForm1 form;
    const struct
    {
        QString client;
        QString text;
        QString line;
    } cases[] = {
        {"TGXSysTray", "Cmd=PING", "Received from TGXSysTray (1): Cmd=PING"},
        {"x (1): forged\r\nReceived from y", "Cmd=PING",
            "Received from x (1): forged\\r\\nReceived from y (2): Cmd=PING"},
        {"TGXSysTray", QString("a\tb\x1b[2Jc") + QChar(0x2028) + "d", "Received from TGXSysTray (3): a\\tb\\x1B[2Jc\\u2028d"},
        {"TGXSysTray", QString::fromUtf8("Am\xC3\xA9lie"), QString::fromUtf8("Received from TGXSysTray (4): Am\xC3\xA9lie")},
    };
    quint32 id = 1;
    QStringList expected;
    for (const auto& c : cases) {
        Deliver(form, c.client, id++, c.text);
        expected << c.line;
    }
    EXPECT_EQ(fx.LogLines(), expected);
    EXPECT_TRUE(fx.prompts->shown.isEmpty());
}

TEST(MailslotLog, FullLogIsRotated)
{
    MailslotFixture fx;
    TForm1 form;
    const QByteArray full(kLogRotateBytes, 'x');
    fx.dir.write("Logs/DebugLog_IPC.txt", full);
    fx.dir.write("Logs/DebugLog_IPC_10.txt", "oldest");
    fx.dir.write("Logs/DebugLog_IPC_09.txt", "older");
    Deliver(form, "TGXSysTray", 1, "Cmd=PING");
    EXPECT_EQ(fx.LogLines(), QStringList{"Received from TGXSysTray (1): Cmd=PING"});
    EXPECT_EQ(fx.dir.read("Logs/DebugLog_IPC_02.txt"), full);
    EXPECT_EQ(fx.dir.read("Logs/DebugLog_IPC_10.txt"), "older");
    EXPECT_FALSE(QFile::exists(fx.dir.file("Logs/DebugLog_IPC_09.txt")));
    // A log below the limit is appended to.
    Deliver(form, "TGXSysTray", 2, "Cmd=PING");
    EXPECT_EQ(fx.LogLines().size(), 2);
}

// The filter goes while the view it watches still exists, so no event of the view's own
// teardown reaches a form that is already half destroyed.
TEST(MainFormPointer, FilterIsRemovedAtTheStartOfDestruction)
{
    auto* form = new TForm1();
    InstallPointerFilter(form);
    QObject* filter = form->findChild<QObject*>(QStringLiteral("PointerFilter"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(filter, nullptr);
    QPointer<QWidget> view = form->viewport();
    bool viewAliveWhenFilterWent = false;
    QObject::connect(filter, &QObject::destroyed, [&] { viewAliveWhenFilterWent = !view.isNull(); });
    delete form;
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(viewAliveWhenFilterWent);
}
