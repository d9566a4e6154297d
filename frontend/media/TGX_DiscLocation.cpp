/*
 * Decides whether the recorded place of a disc can be played, corrects the container and path when
 * the media lie elsewhere in the folder, and handles servers that must be woken first.
 * ValidateDiscLocation drives the check: network wake-up, folder test, a look for the recorded
 * container, then a tFolderScan that may recurse into sub-folders. When a magic packet goes out,
 * the play is parked in the global WOLPlayQueue, whose non-empty Server marks a wait in progress.
 * Timer_WOLTimeoutTick then probes a copy of that queue on another thread and either resumes the
 * play, gives up after the configured timeout or asks for another tick.
 */
#include "frontend/media/TGX_DiscLocation.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_WakeOnLAN.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Translations.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <future>

void tWOLPlayQueue::Reset()
{
    // An empty Server is what turns later ticks idle; the -1 in Season and Episode makes
    // WOLProbeOf choose the share folder by disc type.
    Server.clear();
    StartTime = QDateTime();
    TitleIndex = Season = Episode = DiscNum = -1;
    Container = ctUnknown;
    Location.clear();
}

namespace {

constexpr QChar kLocationQuote = QLatin1Char('"');

// The leading :: matters: an unqualified Ping would find this member and call itself without end.
class tRealPing final : public IServerPing
{
public:
    bool Ping(const QString& Server) override { return ::Ping(Server); }
};
// Null until ServerPing first needs it, and again after SetServerPing(nullptr); the real ping is
// then made on demand.
std::unique_ptr<IServerPing> g_ping;

void Log(const QString& LogFile, const QString& Text)
{
    if (!Settings.Debug || LogFile.isEmpty())
        return;
    // A text starting with "]" gets "[" and the time in front, so "] Validating" becomes
    // "[20:15:00] Validating". Other texts are appended unchanged and read as continuation lines.
    if (Text.startsWith(QLatin1Char(']')))
        FuncAppendString(LogFile, QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + Text);
    else
        FuncAppendString(LogFile, Text);
}

bool IsSep(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

QString WithoutTrailingSep(QString p)
{
    // At least one character stays, so a lone "/" survives, while "D:\Films\" becomes "D:\Films"
    // and "D:\" becomes "D:".
    while (p.size() > 1 && IsSep(p.back()))
        p.chop(1);
    return p;
}

// The folder holding a path, in the path's own form.
QString ParentOf(const QString& Path)
{
    const QString p = WithoutTrailingSep(Path);
    // Both separators are looked for, since a path may be in Windows or local form; the later one
    // wins.
    const int i = std::max(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char('/')));
    // A separator at index 0 or none at all gives no parent: "/A.iso" yields an empty text,
    // "D:\Films\A.iso" yields "D:\Films".
    return i <= 0 ? QString() : p.left(i);
}

QString FileNameOf(const QString& Path)
{
    const QString p = WithoutTrailingSep(Path);
    const int i = std::max(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char('/')));
    // Without a separator i is -1 and mid(0) returns the whole text.
    return p.mid(i + 1);
}

QString WithTrailingSep(const QString& Dir)
{
    if (Dir.isEmpty() || IsSep(Dir.back()))
        return Dir;
    // The added separator follows the path's own style: a backslash if the path has one anywhere,
    // else a slash.
    return Dir + (Dir.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/'));
}

QString ExtOf(const QString& Path)
{
    // Only the last path part is searched, so a dot in a parent folder's name does not count. The
    // result keeps its dot and is upper case, as ".ISO"; a name without a dot gives an empty text.
    const QString name = FileNameOf(Path);
    const int i = name.lastIndexOf(QLatin1Char('.'));
    return i < 0 ? QString() : name.mid(i).toUpper();
}

bool FileThere(const QString& Path)
{
    // Locations are kept in their recorded form and go through MapPath only at the moment the disk
    // is asked.
    const QFileInfo f(MapPath(Path));
    return f.exists() && f.isFile();
}

bool FolderThere(const QString& Path)
{
    if (Path.isEmpty())
        return false;
    const QFileInfo f(MapPath(WithoutTrailingSep(Path)));
    return f.exists() && f.isDir();
}

QString FolderOf(const QString& Location)
{
    // A file answers with its parent, a folder with itself, and an empty result means that neither
    // exists.
    if (FileThere(Location))
        return ParentOf(Location);
    if (FolderThere(Location))
        return Location;
    return QString();
}

// This relies on the order of the enumerators: whatever is declared from ctMP4 to ctWMV counts as
// a media file, so a new container must be placed with that in mind.
bool IsMediaFile(tContainers C) { return C >= ctMP4 && C <= ctWMV; }

QString ContainerName(tContainers C) { return QString::fromLatin1(TEnumInfo<tContainers>::Names[C]).mid(2); }

// The test of one device's share: the location itself for a folder disc, else its folder.
QString ShareFolderFor(const QString& Location, const QList<tDiscInfo>& Discs, int D)
{
    // The range test comes first because D may be -1 or past the list; both cases fall back to the
    // parent folder.
    if (D >= 0 && D < Discs.size() && (Discs.at(D).Typ == QLatin1String("1") || Discs.at(D).Typ == QLatin1String("6")))
        return Location;
    return ParentOf(Location);
}

bool NetDirSafe(const QString& Dir, int TimeoutMs)
{
    try {
        return !Dir.isEmpty() && NetDirectoryExists(MapPath(Dir), TimeoutMs);
    } catch (const std::exception&) {
        // A failing share test counts as "not there", so neither the check nor the probe thread
        // has to deal with an exception.
        return false;
    }
}

} // namespace

void PumpedPause()
{
    for (int i = 0; i < 50; ++i) {
        SleepMs(100);
        // Pumping lets other handlers run in the middle of this call, so a caller must have its
        // shared state in order before it pauses.
        Pump();
    }
}

namespace {

bool MatchesDevice(const tWOLDevice& d, const QString& Server)
{
    // Names are compared without regard to case. A length of 17 fits six pairs of digits with five
    // separators (12 + 5); the length is all that is tested here.
    return d.WakeOnPlayback && d.PCName.toUpper() == Server.toUpper() && d.MACAddress.length() == 17;
}

} // namespace

IServerPing& ServerPing()
{
    // The reference returned lives only until the next SetServerPing, which destroys the object
    // behind it.
    if (!g_ping)
        g_ping = std::make_unique<tRealPing>();
    return *g_ping;
}

void SetServerPing(std::unique_ptr<IServerPing> Ping) { g_ping = std::move(Ping); }

namespace {

// A location on a server (\\\\server\\share\\...): the server's name, else empty.
QString ServerOf(const QString& Location)
{
    if (!Location.startsWith(QStringLiteral("\\\\")))
        return QString();
    QString server = Location.mid(2);
    // For "\\NAS\Films\A.iso" the first backslash after the prefix ends the name, giving "NAS";
    // "\\NAS" alone gives the same.
    const int e = server.indexOf(QLatin1Char('\\'));
    return e >= 0 ? server.left(e) : server;
}

// A server configured to wake for playback that is asleep (or whose share is not there yet)
// gets its magic packet; true when the wake-up was sent (the play waits for it).
bool WakeServerForPlayback(tDiscCheck& Check, const QString& server, const QString& Location, int D)
{
    const QString& lf = Check.LogFile;
    const QString qs = kLocationQuote + server + kLocationQuote;
    Log(lf, QStringLiteral("]   Checking if network device ") + qs + QStringLiteral(" is online."));
    const auto& devices = Settings.EventHandlers.WakeOnLAN.Devices;
    // Only steers the closing log line; it does not influence the result.
    bool found = false;
    // A server that answers may still lack its share, for instance while it is starting up, so a
    // configured device also has its share tested, with a limit of 15 seconds.
    if (ServerPing().Ping(server)) {
        Log(lf, QStringLiteral("]     ") + qs + QStringLiteral(" is online."));
        for (int i = tWOLDevices::Low; i <= tWOLDevices::High; ++i) {
            if (!MatchesDevice(devices[i], server))
                continue;
            Log(lf, QStringLiteral("]     ") + qs + QStringLiteral(" is configured for Wake on LAN, checking if Share is Online..."));
            found = true;
            if (!NetDirSafe(ShareFolderFor(Location, Check.Discs, D), 15000)) {
                Log(lf, QStringLiteral("]       Share is NOT Online, beginning WOL process..."));
                // With no hook set or a failed send, the loop goes on to a further entry that may
                // match the same server.
                if (Check.SendMagicPacket && Check.SendMagicPacket(i, server))
                    return true;
            } else {
                Log(lf, QStringLiteral("]       Share is Online."));
            }
        }
        if (!found)
            Log(lf, QStringLiteral("]     ") + qs + QStringLiteral(" is NOT configured for Wake on LAN for Playback, skipping Share Online validation."));
    } else {
        Log(lf, QStringLiteral("]     ") + qs + QStringLiteral(" is OFFLINE."));
        for (int i = tWOLDevices::Low; i <= tWOLDevices::High; ++i) {
            if (!MatchesDevice(devices[i], server))
                continue;
            Log(lf, QStringLiteral("]     ") + qs + QStringLiteral(" is configured for Wake on LAN, sending Magic Packet to ") + devices[i].MACAddress);
            found = true;
            // An offline server needs no share test; the first packet that goes out ends the
            // search.
            if (Check.SendMagicPacket && Check.SendMagicPacket(i, server))
                return true;
        }
        if (!found)
            Log(lf, QStringLiteral("]     ") + qs + QStringLiteral(" is NOT configured for Wake on LAN for Playback."));
    }
    // No packet was sent. The caller then examines the folder in the ordinary way, even if the
    // server is offline.
    return false;
}

// The folder of the location, a lost drive mapping refreshed once; empty when there is none.
QString FolderToExamine(const QString& lf, const QString& Location)
{
    QString dir = FolderOf(Location);
    if (!FolderThere(dir)) {
        Log(lf, QStringLiteral("              Folder Does Not Exist"));
        // at(0) needs a non-empty Location, which ValidateDiscLocation has already made sure of.
        const QChar first = Location.at(0).toUpper();
        // Only a form such as "D:..." can be a drive mapping; server and local paths skip the
        // refresh and fail in the test below.
        if (first >= QLatin1Char('A') && first <= QLatin1Char('Z') && Location.size() > 1 && Location.at(1) == QLatin1Char(':')) {
            Log(lf, QStringLiteral("                Folder may be on a Mapped Drive - Attempting to Refresh"));
            RefreshMappedDrive(first);
            // Has to be worked out again: while the drive was away, FolderOf could not tell a file
            // from a folder and returned an empty text.
            dir = FolderOf(Location);
        }
        if (!FolderThere(dir)) {
            Log(lf, QStringLiteral("                  Mapped Drive Refresh Failed - Disc Location Invalid"));
            return QString();
        }
        Log(lf, QStringLiteral("                  Mapped Drive Refresh was Successful!"));
    }
    return dir;
}

// The recorded container confirmed where the title says: the image file, the disc folder's
// VIDEO_TS, BDMV or HVDVD_TS, or the media file.
bool RecordedContainerThere(const QString& lf, tContainers Container, const QString& Location, const QString& ext)
{
    const QString localLoc = MapPath(Location);
    // A recorded image is settled here either way; if the file is gone, the folder scan has to
    // find a replacement.
    if (Container == ctISO && ext == QLatin1String(".ISO")) {
        if (FileThere(Location)) {
            Log(lf, QStringLiteral("              ISO Exists:  ") + Location);
            return true;
        }
        return false;
    }
    // Looks for the structure folder whatever the case of its name on disk and logs the name as
    // found there. A plain file of that name does not count.
    const auto confirm = [&](const char* name, const QString& text) {
        const QString found = FindCaseInsensitive(localLoc, QString::fromLatin1(name));
        if (found.isEmpty() || !QFileInfo(found).isDir())
            return false;
        Log(lf, text + WithTrailingSep(Location) + QFileInfo(found).fileName());
        return true;
    };
    if (Container == ctDVDFolder && confirm("VIDEO_TS", QStringLiteral("              DVD Folder Exists:  ")))
        return true;
    if (Container == ctBRFolder && confirm("BDMV", QStringLiteral("              Blu-ray Folder Exists:  ")))
        return true;
    if (Container == ctHDDVDFolder && confirm("HVDVD_TS", QStringLiteral("              HD-DVD Folder Exists:  ")))
        return true;
    // The extension must map to the recorded container as well. If the two disagree, this fails
    // although the file exists, and the scan then corrects the container.
    if (IsMediaFile(Container) && GetContainer(ext) == Container && FileThere(Location)) {
        Log(lf, QStringLiteral("              Media Exists:  ") + Location);
        return true;
    }
    return false;
}

// One folder's scan for disc D: the first disc-structure folder or unclaimed image ends it
// with that container; the first unclaimed media file is chosen, but the scan goes on (it
// may be a trailer beside the disc's image); other sub-folders are kept for a deeper scan.
struct tFolderScan
{
    tDiscCheck& Check;
    int D;
    const QString& lf;
    // A copy, because Location is overwritten during the scan while the entries still have to be
    // joined to the scanned folder.
    const QString dir;
    const QString locName; // the recorded location's file name, upper case
    // Container and Location are references to the caller's variables, so a find is visible to the
    // caller at once.
    tContainers& Container;
    QString& Location;
    QStringList SubDirs;
    // Set by the first unclaimed media file; from then on media files are passed over, while
    // images and disc folders are still examined.
    bool MediaChosen = false;

    // Scans the folder's entries; true once a container was found for good.
    bool Run()
    {
        Log(lf, QStringLiteral("              Scanning Folder:  ") + dir);
        // Entries come unsorted and include hidden and system ones, so with several candidates the
        // directory's own order decides which is met first.
        const QFileInfoList entries = QDir(MapPath(WithoutTrailingSep(dir)))
                                          .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                              QDir::Unsorted);
        for (const QFileInfo& e : entries) {
            const QString name = e.fileName();
            const QString up = name.toUpper();
            if (e.isDir()) {
                if (!e.isSymLink() && SubFolder(name, up)) // links are not followed
                    return true;
                continue;
            }
            if (!e.isFile())
                continue;
            const tContainers cont = GetContainer(ExtOf(up));
            if (cont == ctISO) {
                if (ImageFile(name, up))
                    return true;
                continue;
            }
            // Testing MediaChosen before the call keeps a second media file from replacing the
            // first choice.
            if (IsMediaFile(cont) && !MediaChosen && MediaFile(name, up, cont))
                return true;
        }
        return false;
    }

    // Another disc of the title whose file has this (upper-case) name.
    const tDiscInfo* OtherDiscNamed(const QString& upperName) const
    {
        // Compares file names alone, without their folders. Disc D is left out so that it does not
        // block its own file; with D at -1 each disc of the title counts as another one.
        for (int i = 0; i < Check.Discs.size(); ++i)
            if (i != D && FileNameOf(Check.Discs.at(i).Loc).toUpper() == upperName)
                return &Check.Discs.at(i);
        return nullptr;
    }

    // A disc-structure folder makes the scanned folder the disc; any other folder (but the
    // system's and the discs' own side folders) is kept for later.
    bool SubFolder(const QString& name, const QString& up)
    {
        // These names are neither taken as a disc nor kept in SubDirs, so the deeper scan does not
        // enter them.
        if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('$')) || up == QLatin1String("@RECYCLE") ||
            up == QLatin1String("AUDIO_TS") || up == QLatin1String("ADV_OBJ") || up == QLatin1String("CERTIFICATE") ||
            up == QLatin1String("JACKET_P"))
            return false;
        const char* kind = nullptr;
        tContainers c = ctUnknown;
        if (up == QLatin1String("VIDEO_TS")) {
            kind = "                Found VIDEO_TS folder, setting Container Type to DVDFolder";
            c = ctDVDFolder;
        } else if (up == QLatin1String("BDMV")) {
            kind = "                Found BDMV folder, setting Container Type to BRFolder";
            c = ctBRFolder;
        } else if (up == QLatin1String("HVDVD_TS")) {
            kind = "                Found HVDVD_TS folder, setting Container Type to HDDVDFolder";
            c = ctHDDVDFolder;
        }
        if (kind) {
            Log(lf, QString::fromLatin1(kind));
            Container = c;
            // The disc is the folder that holds the structure, not the structure folder: for
            // "D:\Films\A\VIDEO_TS" Location becomes "D:\Films\A".
            Location = dir;
            return true;
        }
        Log(lf, QStringLiteral("                Found SubFolder, logging for later exploration if needed: ") + name);
        // Only the name is kept; ValidateDiscLocation joins it to the folder if the search goes
        // deeper.
        SubDirs << name;
        return false;
    }

    // A disc image: the recorded one, or one no other disc of the title claims, is the disc.
    bool ImageFile(const QString& name, const QString& up)
    {
        Log(lf, QStringLiteral("                Found ISO, checking to see if assigned to another Disc:  ") + name);
        if (up == locName) {
            Log(lf, QStringLiteral("                  Determined original ISO Location was correct, changing Container Type to ISO"));
            Container = ctISO;
            return true;
        }
        if (const tDiscInfo* other = OtherDiscNamed(up)) {
            Log(lf, QStringLiteral("                  ISO Already Assigned to ") + other->Name);
            return false;
        }
        // An unclaimed image overwrites a media file chosen earlier in the same scan and, by
        // returning true, ends it.
        Log(lf, QStringLiteral("                  ISO not in use, selecting for playback"));
        Container = ctISO;
        Location = WithTrailingSep(dir) + name;
        return true;
    }

    // A media file: the recorded one ends the scan; one no other disc claims is chosen and
    // the scan goes on.
    bool MediaFile(const QString& name, const QString& up, tContainers cont)
    {
        Log(lf, QStringLiteral("                Found Playable Media, checking to see if assigned to another Disc:  ") + name);
        // Reached when the recorded file exists but its container was recorded differently.
        // Nothing has been chosen in this scan yet, so only the container needs changing.
        if (up == locName) {
            Log(lf, QStringLiteral("                  Determined original Media Location was correct, changing Container Type to ") + ContainerName(cont));
            Container = cont;
            return true;
        }
        if (const tDiscInfo* other = OtherDiscNamed(up)) {
            Log(lf, QStringLiteral("                  Media File Already Assigned to ") + other->Name);
            return false;
        }
        Log(lf, QStringLiteral("                  Media File not in use, selecting for playback"));
        Container = cont;
        Location = WithTrailingSep(dir) + name;
        // False is returned below although a choice was made; the caller learns of it through this
        // flag.
        MediaChosen = true;
        Log(lf, QStringLiteral("                  Not Exiting Folder Scan, looking for ISO's in case this is just a movie trailer"));
        return false;
    }
};

} // namespace

bool ValidateDiscLocation(tDiscCheck& Check, int TI, int D, tContainers& Container, QString& Location, bool& WOL, int Depth)
{
    Q_UNUSED(TI);
    const QString& lf = Check.LogFile;
    // Cleared on entry, so a false result with WOL still false means that there is nothing to
    // play, not that a server is being waited for.
    WOL = false;
    Log(lf, QStringLiteral("] Validating Disc Location: ") + Location);
    if (Location.isEmpty()) {
        Log(lf, QStringLiteral("  Location is NULL - exiting"));
        return false;
    }
    // Taken from the recorded location before the scan can change Location.
    const QString ext = ExtOf(Location);
    // Network part: wake a sleeping server configured for playback.
    if (Location.startsWith(QStringLiteral("\\\\"))) {
        if (WakeServerForPlayback(Check, ServerOf(Location), Location, D)) {
            WOL = true;
            return false;
        }
    } else {
        Log(lf, QStringLiteral("]   Path is not a network device."));
    }
    const QString dir = FolderToExamine(lf, Location);
    if (dir.isEmpty())
        return false;
    if (RecordedContainerThere(lf, Container, Location, ext))
        return true;
    // The values must follow the declaration order of tFolderScan's members. The file name is
    // worked out here, before Location is handed over by reference.
    tFolderScan scan{Check, D, lf, dir, FileNameOf(Location).toUpper(), Container, Location, {}, false};
    if (scan.Run())
        return true;
    // A media file chosen without an image or disc folder beside it is still a success, despite
    // the log line that follows.
    bool result = scan.MediaChosen;
    Log(lf, QStringLiteral("              Could not find ISO or DVD Folder for playback"));
    // Sub-folders, one level deeper each time, up to the depth limit.
    if (Container == ctUnknown && Depth < Check.MaxDepth) {
        // Reached only with no container known, so a recorded container that was not found keeps
        // the search in this folder. With MaxDepth 8 the calls run from Depth 0 to 8, and the last
        // of them does not descend further.
        for (const QString& name : scan.SubDirs) {
            Log(lf, QStringLiteral("              Recursively scanning SubDir:  ") + name);
            // Location is overwritten for each sub-folder tried and is not restored, so after a
            // false result it may name the last one.
            Location = WithTrailingSep(dir) + name;
            result = ValidateDiscLocation(Check, TI, D, Container, Location, WOL, Depth + 1);
            // Whatever is found below sets Container, which makes it the sign to stop; going on
            // would overwrite the Location just found.
            if (Container != ctUnknown)
                break;
        }
    }
    return result;
}

bool SendMagicPacketAndPark(int Device, const QString& Server, const QString& Location, const QString& LogFile)
{
    const tWOLDevice& d = Settings.EventHandlers.WakeOnLAN.Devices[Device];
    // When the send fails nothing is parked, so the ticks stay idle and the play is not queued.
    if (!Playback().EventHandler_SendMagicPacket(d.MACAddress, LogFile)) {
        Log(LogFile, QStringLiteral("]       Unknown Error sending Magic Packet!!!"));
        return false;
    }
    Log(LogFile, QStringLiteral("]       Magic Packet sent successfully - Queueing playback until PC comes Online"));
    // Setting Server arms the tick, and StartTime begins the timeout. Title, season, episode and
    // disc number are not written here, yet the tick reads them, so they have to be put into the
    // queue elsewhere.
    WOLPlayQueue.Server = Server;
    WOLPlayQueue.StartTime = QDateTime::currentDateTime();
    WOLPlayQueue.Location = Location;
    WOLPlayQueue.LogFile = LogFile;
    return true;
}

tWOLProbe WOLProbeOf(const tWOLPlayQueue& Queue, const QList<tDiscInfo>& Discs)
{
    tWOLProbe p;
    p.Server = Queue.Server;
    p.LogFile = Queue.LogFile;
    // With both numbers at 0 or above the play is an episode, whose share is the folder of its
    // file. If either is negative, the disc's type decides between the location itself and its
    // parent.
    if (Queue.Season < 0 || Queue.Episode < 0)
        p.ShareFolder = ShareFolderFor(Queue.Location, Discs, Queue.DiscNum);
    else
        p.ShareFolder = ParentOf(Queue.Location);
    return p;
}

tWOLProbeResult RunWOLProbe(const tWOLProbe& Probe)
{
    tWOLProbeResult r;
    r.ServerOnline = ServerPing().Ping(Probe.Server);
    Log(Probe.LogFile, QStringLiteral("]  * Server ") + Probe.Server + (r.ServerOnline ? QStringLiteral(" is Online") : QStringLiteral(" is OFFLINE")));
    // The share is tested only when the server answers, with 4 seconds allowed. For a silent
    // server the share is logged as offline without having been tried.
    r.ShareOnline = r.ServerOnline && NetDirSafe(Probe.ShareFolder, 4000);
    Log(Probe.LogFile, QStringLiteral("]  * Share ") + Probe.ShareFolder + (r.ShareOnline ? QStringLiteral(" is Online") : QStringLiteral(" is OFFLINE")));
    return r;
}

tWOLTickOutcome Timer_WOLTimeoutTick(const tWOLTickHooks& Hooks)
{
    if (WOLPlayQueue.Server.isEmpty())
        return tWOLTickOutcome::Idle;
    Log(WOLPlayQueue.LogFile, QStringLiteral("] WOL Folder Online Check"));
    // The slow tests run on a copy taken here; the queue itself is only touched on this thread.
    const tWOLProbe probe = WOLProbeOf(WOLPlayQueue, Hooks.Discs ? Hooks.Discs(WOLPlayQueue.TitleIndex) : QList<tDiscInfo>());
    // The probe is captured by value, so the thread works on its own texts whatever happens to the
    // queue.
    auto pending = std::async(std::launch::async, [probe] { return RunWOLProbe(probe); });
    WaitUntil([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10, 30000);
    // Blocks until the probe has ended, even if the wait above gave up first, and rethrows here
    // whatever the probe threw.
    const tWOLProbeResult r = pending.get();
    if (WOLPlayQueue.Server.isEmpty())
        return tWOLTickOutcome::Idle; // a new play reset the queue meanwhile
    // Copied because the calls below can change the queue, while the log lines belong to this
    // wait.
    const QString lf = WOLPlayQueue.LogFile;
    // The share is looked at before the timeout, so a server that turns up late still gets its
    // play.
    if (r.ShareOnline) {
        if (Hooks.HideWaitScreen)
            Hooks.HideWaitScreen();
        Log(lf, QStringLiteral("]  * Calling PlayClick with Title=") + QString::number(WOLPlayQueue.TitleIndex) + QStringLiteral(", Season=") + QString::number(WOLPlayQueue.Season) + QStringLiteral(", Episode=") + QString::number(WOLPlayQueue.Episode));
        // The queue is not emptied here; the numbers passed on come straight from it.
        Playback().PlayClick(lf, WOLPlayQueue.TitleIndex, WOLPlayQueue.Season, WOLPlayQueue.Episode, true);
        return tWOLTickOutcome::Resumed;
    }
    const int timeout = Settings.EventHandlers.WakeOnLAN.Timeout;
    // With a start at 20:00:00 and a timeout of 60, a tick at 20:01:00 exactly still waits and a
    // later one gives up.
    if (QDateTime::currentDateTime() > WOLPlayQueue.StartTime.addSecs(timeout)) {
        // The name is saved for the message because Reset clears it. Reset comes before the pause,
        // whose pumping may bring in another tick; that one then finds no server and stays idle.
        const QString server = WOLPlayQueue.Server;
        WOLPlayQueue.Reset();
        const QString text = QStringLiteral("WOL Timeout Expired after ") + QString::number(timeout) + QStringLiteral(" seconds");
        Log(lf, QStringLiteral("]  ") + text);
        if (Hooks.AddStatusLine)
            Hooks.AddStatusLine(text);
        PumpedPause();
        if (Hooks.HideWaitScreen)
            Hooks.HideWaitScreen();
        QString msg = Translation->fWOLPlaybackFailure;
        const int first = msg.indexOf(QStringLiteral("%s"));
        if (first >= 0)
            msg.replace(first, 2, server);
        // The search resumes behind the inserted name, so a "%s" within that name is not filled
        // in. In "Server %s slept %s s" the first is at 7; with "NAS" the search goes on from 10.
        const int second = msg.indexOf(QStringLiteral("%s"), first >= 0 ? first + server.size() : 0);
        if (second >= 0)
            msg.replace(second, 2, QString::number(timeout));
        MessageDlg(msg, TMsgDlgType::mtError, mbOK);
        return tWOLTickOutcome::TimedOut;
    }
    Log(lf, QStringLiteral("]  * Will check again if folder online in 1 second"));
    // The function keeps no timer of its own; repeating the call is up to the caller.
    return tWOLTickOutcome::Again;
}
