// The music decoder and the sound output without their modules: the open fails with the
// reason, the decoder's failure reaches the error log, and music decodes again once the
// module is found.
#include "tests/frontend/media/ToneFiles.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_AudioDecoder.h"
#include "platform/LoadableModule.h"
#include "platform/audio/AudioOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// While one lives, modules are looked for in an empty folder only. The folder is a member, so it
// is made before the constructor sets the search list and removed after the destructor has reset
// it.
struct ModulelessFolders
{
    QTemporaryDir empty;
    ModulelessFolders() { SetModuleFolders({empty.path()}); }
    ~ModulelessFolders() { SetModuleFolders({}); }
};

// A file that cannot be opened reads as empty text, so a log that was never written fails the
// contains checks.
QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(AudioModules, ADecoderWithoutItsModuleFailsWithTheReasonInTheErrorLog)
{
    QTemporaryDir dir;
    const QString song = dir.filePath("tone.wav");
    ASSERT_TRUE(ToneFiles::WriteTone(song, "pcm_s16le", 44100, 2, 440, 0.5));
    ErrorLogFile = dir.filePath("TGX_ErrorLog.txt");
    {
        ModulelessFolders folders;
        tAudioDecoder dec;
        QString error;
        // Starts as true so that the check below proves Open cleared it.
        bool notAudio = true;
        EXPECT_FALSE(dec.Open(song, 48000, 2, error, notAudio));
        EXPECT_FALSE(notAudio) << "the song itself is fine";
        EXPECT_TRUE(error.contains("TGX_AudioDecoder.so cannot be loaded")) << error.toStdString();
        EXPECT_TRUE(error.contains(folders.empty.filePath("TGX_AudioDecoder.so"))) << error.toStdString();
        float block[64];
        // A decoder whose open failed gives no frames and refuses to rewind.
        EXPECT_EQ(dec.Read(block, 32), 0);
        EXPECT_FALSE(dec.Rewind());
        const QString log = ReadText(ErrorLogFile);
        EXPECT_TRUE(log.contains("[AudioDecoder] music cannot be decoded: the module TGX_AudioDecoder.so cannot be loaded"))
            << log.toStdString();
    }
    // The folders are back once the block above has ended. A new decoder opens the same song,
    // which shows that the earlier failure to load is not remembered.
    tAudioDecoder dec;
    QString error;
    bool notAudio = false;
    ASSERT_TRUE(dec.Open(song, 48000, 2, error, notAudio)) << error.toStdString();
    // Room for 4096 frames of two interleaved channels; Read counts in frames.
    std::vector<float> block(4096 * 2);
    EXPECT_GT(dec.Read(block.data(), 4096), 0);
    EXPECT_EQ(dec.SourceRate(), 44100);
    EXPECT_EQ(dec.SourceChannels(), 2);
    ErrorLogFile.clear();
}

TEST(AudioModules, TheSoundOutputWithoutItsModuleFailsToOpenWithTheReason)
{
    ModulelessFolders folders;
    // Without the module the output is still tried, so that its open tells why it fails.
    auto devices = CreateLinuxAudioDevices();
    // HasOutput says yes although no default device can be named.
    EXPECT_TRUE(devices->HasOutput());
    EXPECT_FALSE(devices->DefaultOutput().Exists);
    auto out = CreateLinuxAudioOutput();
    QString error;
    EXPECT_FALSE(out->Open(
        48000, 2, [](float*, qint64) { return qint64(0); }, error));
    EXPECT_TRUE(error.contains("the sound output cannot be used: the module TGX_AudioOutput.so cannot be loaded")) << error.toStdString();
    // After the failed open there is no latency to report, and Close must still be callable.
    EXPECT_EQ(out->LatencyFrames(), 0);
    out->Close();
}
