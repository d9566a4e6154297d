// Any bytes as the remote-button mapping: the part before the first "\n--PROFILE--\n" is
// TGX_AdvRemMapCfg.xml, the rest the profile file Profiles/fuzz.rcp. The records read are
// consistent; written and read again they give the same records, and a second write the
// same bytes.
#include "fuzz/targets/FuzzTargets.h"
#include "shared/TGX_Types_RemoteControl.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int Fuzz_remote_config(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray separator = "\n--PROFILE--\n";
    const qsizetype at = bytes.indexOf(separator);
    const QString in = FuzzSupport::ScratchDir() + QStringLiteral("remcon-in/");
    QDir(in).removeRecursively();
    QDir().mkpath(in + QStringLiteral("Profiles"));
    WriteFile(in + QStringLiteral("TGX_AdvRemMapCfg.xml"), at < 0 ? bytes : bytes.left(at));
    if (at >= 0) WriteFile(in + QStringLiteral("Profiles/fuzz.rcp"), bytes.mid(at + separator.size()));

    const TRemoteControl read = ReadRemoteConfig(in);
    FUZZ_CHECK(read.Profiles.size() == read.Mode.size());
    for (const TRemoteMode& m : read.Mode)
        for (const TButtonAction& b : m.Button)
            for (const TAction* p : {&b.ShrtPress, &b.LongPress}) {
                FUZZ_CHECK(p->Desc.size() <= kActionDescMaxChars);
                FUZZ_CHECK(int(p->Action) < kRemConActionCount);
                FUZZ_CHECK(int(p->MediaCmd) < kMediaCommandCount);
            }

    // Names the writer refuses, or two profiles sharing one file, cannot come back the same.
    QSet<QString> files;
    for (const TRemoteProfile& p : read.Profiles) {
        if (!RefusedProfileFileName(p.FileName).isEmpty() || files.contains(p.FileName.toLower())) return 0;
        files.insert(p.FileName.toLower());
    }
    const QString out = FuzzSupport::ScratchDir() + QStringLiteral("remcon-out/");
    QDir(out).removeRecursively();
    if (!WriteRemoteConfig(out, read, QStringLiteral("1.0.0.0001"))) return 0; // e.g. a name too long for the disk
    const QByteArray config = ReadFile(out + QStringLiteral("TGX_AdvRemMapCfg.xml"));
    const TRemoteControl again = ReadRemoteConfig(out);
    FUZZ_CHECK(again.Profiles == read.Profiles);
    FUZZ_CHECK(again.ShowSysTrayBalloonHint == read.ShowSysTrayBalloonHint);
    FUZZ_CHECK(again.LongPressThreshold == read.LongPressThreshold);
    FUZZ_CHECK(again.Mode.size() == read.Mode.size());
    QDir(out).removeRecursively();
    FUZZ_CHECK(WriteRemoteConfig(out, again, QStringLiteral("1.0.0.0001")));
    FUZZ_CHECK(ReadFile(out + QStringLiteral("TGX_AdvRemMapCfg.xml")) == config);
    FUZZ_CHECK(ReadRemoteConfig(out) == again);
    return 0;
}
