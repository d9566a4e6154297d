// Keys for the mpv the front end started: mpv's names of the keyboard's and the remote's keys,
// and a key pressed through mpv's control socket (a stand-in that answers as mpv does, with an
// event line before its answer).
#include "frontend/media/TGX_MpvControl.h"
#include "shared/TGX_VirtualKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using namespace vk;

TEST(MpvControl, KeyNamesOfTheKeyboardAndTheRemote)
{
    struct Case
    {
        quint16 key;
        quint8 shift;
        const char* name;
    };
    const Case cases[] = {
        {VK_SPACE, 0, "SPACE"},
        {VK_RETURN, 0, "ENTER"},
        {VK_BACK, 0, "BS"},
        {VK_ESCAPE, 0, "ESC"},
        {VK_LEFT, 0, "LEFT"},
        {VK_RIGHT, ssShift, "Shift+RIGHT"},
        {VK_UP, ssCtrl, "Ctrl+UP"},
        {VK_DOWN, 0, "DOWN"},
        {'Q', 0, "q"},
        {'Q', ssShift, "Q"},
        {'S', ssCtrl | ssShift, "Ctrl+S"},
        {'7', 0, "7"},
        {VK_NUMPAD0 + 3, 0, "KP3"},
        {VK_F1 + 9, 0, "F10"},
        // the remote's media keys
        {VK_MEDIA_PLAY_PAUSE, 0, "PLAYPAUSE"},
        {VK_PLAY, 0, "PLAY"},
        {VK_PAUSE, 0, "PAUSE"},
        {VK_MEDIA_STOP, 0, "STOP"},
        {VK_MEDIA_NEXT_TRACK, 0, "NEXT"},
        {VK_MEDIA_PREV_TRACK, 0, "PREV"},
        {VK_VOLUME_UP, 0, "VOLUME_UP"},
        {VK_VOLUME_DOWN, 0, "VOLUME_DOWN"},
        {VK_VOLUME_MUTE, 0, "MUTE"},
        // fast forward, rewind and the channel keys as the front end receives them
        {VK_OEM_PERIOD, 0, "FORWARD"},
        {VK_OEM_COMMA, 0, "REWIND"},
        {VK_OEM_6, 0, "PGUP"},
        {VK_OEM_4, 0, "PGDWN"},
        // the remote's Close
        {VK_F4, ssAlt, "CLOSE_WIN"},
        {VK_F4, 0, "F4"},
        // no name: a modifier alone, a key mpv does not know
        {VK_SHIFT, ssShift, ""},
        {VK_LWIN, 0, ""},
        {VK_OEM_2, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MpvKeyName(c.key, c.shift), QString(c.name)) << c.key << " " << int(c.shift);
}

// A stand-in of mpv's control socket on its own thread: it notes each command and answers
// with an event line, then the command's result ("success" for keypress, an error for any
// other command).
class FakeMpvSocket : public QThread
{
public:
    explicit FakeMpvSocket(QString path, bool answer = true)
        : path_(std::move(path)), answer_(answer)
    {
        start();
        while (!listening_.load())
            QThread::msleep(5);
    }
    ~FakeMpvSocket() override
    {
        requestInterruption();
        wait();
    }
    QStringList Commands() const
    {
        QMutexLocker l(&lock_);
        return commands_;
    }

private:
    void run() override
    {
        QLocalServer server;
        server.listen(path_);
        listening_.store(true);
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(20))
                continue;
            QLocalSocket* s = server.nextPendingConnection();
            QByteArray line;
            while (!line.contains('\n') && s->waitForReadyRead(2000))
                line += s->readAll();
            const QJsonObject o = QJsonDocument::fromJson(line.left(line.indexOf('\n'))).object();
            const QJsonArray command = o.value("command").toArray();
            {
                QMutexLocker l(&lock_);
                commands_ << command.at(0).toString() + " " + command.at(1).toString();
            }
            if (answer_) {
                s->write("{\"event\":\"property-change\",\"id\":1,\"name\":\"time-pos\",\"data\":1.5}\n");
                const QString error = command.at(0).toString() == "keypress" ? "success" : "invalid parameter";
                s->write(QJsonDocument(QJsonObject{{"request_id", o.value("request_id")}, {"error", error}}).toJson(QJsonDocument::Compact) + '\n');
                s->waitForBytesWritten(2000);
            }
            s->waitForDisconnected(500);
            delete s;
        }
    }
    QString path_;
    bool answer_;
    std::atomic<bool> listening_{false};
    mutable QMutex lock_;
    QStringList commands_;
};

TEST(MpvControl, AKeyPressedThroughTheControlSocket)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath("mpv.sock");
    FakeMpvSocket mpv(socket);
    EXPECT_TRUE(PressKeyInMpv(socket, "SPACE"));
    EXPECT_TRUE(PressKeyInMpv(socket, "Shift+RIGHT"));
    EXPECT_EQ(mpv.Commands(), QStringList({"keypress SPACE", "keypress Shift+RIGHT"}));
    // no name, no socket, nothing listening: nothing is sent
    EXPECT_FALSE(PressKeyInMpv(socket, QString()));
    EXPECT_FALSE(PressKeyInMpv(QString(), "SPACE"));
    EXPECT_FALSE(PressKeyInMpv(dir.filePath("none.sock"), "SPACE"));
    EXPECT_EQ(mpv.Commands().size(), 2);
}

TEST(MpvControl, AnMpvThatDoesNotAnswerTakesNoKey)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath("mpv.sock");
    FakeMpvSocket mpv(socket, false);
    EXPECT_FALSE(PressKeyInMpv(socket, "SPACE", 300));
    EXPECT_EQ(mpv.Commands(), QStringList({"keypress SPACE"}));
}

} // namespace
