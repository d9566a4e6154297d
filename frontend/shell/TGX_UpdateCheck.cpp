// The update check: document download and parsing, the ".old" clean-up, the disc tool's
// version and change log, checksums and the prompt texts.
#include "frontend/shell/TGX_UpdateCheck.h"

#include "frontend/data/TGX_Vars.h"
#include "platform/BuildHosts.h"
#include "platform/Exceptions.h"
#include "platform/HttpsDownload.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QThread>
#include <QTime>
#include <QXmlStreamReader>
#include <array>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// The two places where the registry may hold the tool's values. 64-bit Windows keeps entries of
// 32-bit programs under WOW6432Node, and the readers below try that key first.
const QString kAnyDVDKey64 = QStringLiteral("SOFTWARE\\WOW6432Node\\SlySoft\\AnyDVD");
const QString kAnyDVDKey = QStringLiteral("SOFTWARE\\SlySoft\\AnyDVD");

void Log(const QString& line, const QString& file) { DebugLogWrite(line, file, false); }

void LogHeader(const QString& file)
{
    DebugLogWrite(QStringLiteral("Debug Log Generated ") + QDate::currentDate().toString(QStringLiteral("M/d/yyyy")) + QStringLiteral(" ") +
            QTime::currentTime().toString(QStringLiteral("h:mm:ss AP")) + QStringLiteral(" with TGX v") + TGXVersion,
        file, true);
    Log(QString(65, QLatin1Char('-')), file);
    Log(QString(), file);
}

// Entry i is what the register becomes when byte i is shifted through it, highest bit first, which
// lets CrcRegister handle a byte per step instead of a bit. For i = 1 the set bit starts at
// position 56, reaches 63 after seven shifts and drops out on the eighth, so t[1] is poly itself;
// t[0] is 0.
const std::array<quint64, 256>& CrcTable()
{
    // A local static is built on first use, and C++ makes that initialisation safe when several
    // threads arrive together.
    static const std::array<quint64, 256> table = [] {
        std::array<quint64, 256> t{};
        const quint64 poly = 0x42F0E1EBA9EA3693ULL;
        for (int i = 0; i < 256; ++i) {
            quint64 c = quint64(i) << 56;
            for (int b = 0; b < 8; ++b)
                c = (c & (quint64(1) << 63)) ? (c << 1) ^ poly : (c << 1);
            t[size_t(i)] = c;
        }
        return t;
    }();
    return table;
}

// The CRC register over Data (no final XOR).
quint64 CrcRegister(quint64 reg, const char* data, qint64 n)
{
    // The returned register can be passed in again with the next piece of data, and the result
    // equals one run over all of it. FileCRC64Text depends on this.
    const auto& t = CrcTable();
    for (qint64 i = 0; i < n; ++i)
        reg = t[size_t(((reg >> 56) ^ quint8(data[i])) & 0xFF)] ^ (reg << 8);
    return reg;
}

QString Quoted(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// A text page of the disc tool's vendor over verified TLS (capped at 1 MiB), each line
// followed by CR LF.
QString VendorPageText(const QString& url)
{
    tHttpsLimits limits;
    limits.MaxBytes = kUpdateDocumentMaxBytes;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(HttpsGetBytes(url, limits));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF pairs must go first. If single CRs were replaced before them, each pair would turn
    // into two line breaks and add blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty item; dropping the last one avoids an extra
    // blank line at the end. A page without a final line break still gets one: "a\nb" comes out as
    // "a", CR LF, "b", CR LF.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QString out;
    for (const QString& l : lines)
        out += l + kCRLF;
    return out;
}

} // namespace

QStringList UpdateFileList() { return {QStringLiteral("TGX")}; }

QString NewVersionCheckLog() { return ProgramDir() + QStringLiteral("Logs/DebugLog_NewVersionCheck.txt"); }
QString AnyDVDNewVersionCheckLog() { return ProgramDir() + QStringLiteral("Logs/DebugLog_AnyDVD_NewVersionCheck.txt"); }

// The running version is part of the document's name, so each version asks for its own document.
// An empty result means no host is built in, and ExecuteCheckForUpdates then makes no request.
QString UpdateDocumentURL()
{
    const QString host = BuildHost(tBuildHost::Update);
    if (host.isEmpty())
        return QString();
    return QStringLiteral("https://") + host + QStringLiteral("/tgx/downloads/TGXInfo_") + TGXVersion + QStringLiteral(".xml");
}

// Works in two stages: the whole document is read into a list first, and only then are values
// copied to UpdateStatus. A malformed document therefore throws before the shared record is
// touched. Elements that are absent leave their fields as they were, which is why the check clears
// the record beforehand.
void LoadUpdateDocument(const QByteArray& Body, const QString& L)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(Body);
    Log(QStringLiteral("    Loading XML string into XML Doc"), L);
    Log(QStringLiteral("      Parsing XML"), L);
    QXmlStreamReader xml(text);
    // First pass: well-formed, no DTD, and the root's child elements as text.
    QString root;
    QList<QPair<QString, QString>> children;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            throw EXMLDocError(QStringLiteral("Documents with a DOCTYPE are not accepted"));
        if (token == QXmlStreamReader::StartElement) {
            // The first start element is the root. Each later one seen here is a direct child,
            // because readElementText consumes everything up to the child's end tag, and text of
            // nested elements is merged into the child's value.
            if (root.isEmpty()) {
                root = xml.name().toString();
                continue;
            }
            const QString name = xml.name().toString();
            const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (xml.hasError())
                break;
            children.append({name, value});
        }
    }
    if (xml.hasError())
        throw EXMLDocError(xml.errorString() + QStringLiteral(" (line %1)").arg(xml.lineNumber()));
    // Another root name is not treated as an error: the record stays unchanged and Failed is not
    // set.
    if (root != QLatin1String("TGXInfo"))
        return;
    Log(QStringLiteral("        Found TGX XML Root "), L);
    // Names are compared with case, and the first match wins when an element is repeated. Without
    // a match the value is left alone and the caller skips the field.
    auto find = [&](const char* name, QString& value) {
        for (const auto& c : children)
            if (c.first == QLatin1String(name)) {
                value = c.second;
                return true;
            }
        return false;
    };
    // The lock covers all the fields together, so code that takes the same lock can't see a
    // version from one document beside a checksum from another.
    QMutexLocker lock(&CriticalSection_UpdateCheck);
    QString v;
    if (find("Version", v)) {
        UpdateStatus.Version = v;
        Log(QStringLiteral("          Found Version: ") + v, L);
    }
    if (find("UpgradeType", v)) {
        UpdateStatus.UpgradeType = v;
        Log(QStringLiteral("          Found New Version Type: ") + v, L);
    }
    if (find("NewVersion", v)) {
        UpdateStatus.NewVersion = v;
        Log(QStringLiteral("          Found New Version: ") + v, L);
    }
    if (find("Changes", v)) {
        UpdateStatus.Changes = v;
        Log(QStringLiteral("          Found Changelog"), L);
    }
    if (find("HTMLChanges", v)) {
        UpdateStatus.HTMLChanges = v;
        Log(QStringLiteral("          Found HTML Changelog"), L);
    }
    if (find("URL", v)) {
        UpdateStatus.URL = v;
        Log(QStringLiteral("          Found New Version URL: ") + v, L);
    }
    if (find("CRC64", v)) {
        UpdateStatus.CRC64 = v;
        Log(QStringLiteral("          Found New Version Checksum: ") + v, L);
    }
    if (find("Size", v)) {
        bool ok = false;
        // Text that isn't a whole number, or doesn't fit an int, gives 0: " 5000 " becomes 5000,
        // but "5 MB" becomes 0. DownloadFile reads 0 as no size given and uses only the general
        // cap.
        const int n = v.trimmed().toInt(&ok);
        UpdateStatus.Size = ok ? n : 0;
        Log(QStringLiteral("          Found New Version File Size: ") + v, L);
    }
    if (find("SHA256", v)) {
        UpdateStatus.SHA256 = v;
        Log(QStringLiteral("          Found New Version SHA-256: ") + v, L);
    }
}

// Has two modes with different error handling. "File" writes the download to FileName and lets
// exceptions reach the caller. Any other value fetches the update document into memory, leaves
// FileName unused, and records an Exception in UpdateStatus instead of passing it on.
void DownloadFile(const QString& URL, const QString& FileName, const QString& FileOrMem)
{
    if (FileOrMem == QLatin1String("File")) {
        tHttpsLimits limits;
        // The archive is no longer than the document says (and never beyond the cap).
        limits.MaxBytes = kUpdateArchiveMaxBytes;
        if (UpdateStatus.Size > 0)
            limits.MaxBytes = qMin<qint64>(UpdateStatus.Size, kUpdateArchiveMaxBytes);
        HttpsGetToFile(URL, FileName, limits);
        return;
    }
    const QString L = NewVersionCheckLog();
    Log(QStringLiteral("BEGIN Request Update Available Status File"), L);
    Log(QStringLiteral("  Creating Indy HTTP Client"), L);
    Log(QStringLiteral("    Enabling Redirects"), L);
    Log(QStringLiteral("    Creating SSL IO Handler"), L);
    Log(QStringLiteral("      Configuring SSL Versions"), L);
    Log(QStringLiteral("    Creating SL & MS"), L);
    Log(QStringLiteral("    Assigning SSL IO Handler"), L);
    // The log gets the address without its last extension, so ".../TGXInfo_1.2.xml" is written as
    // ".../TGXInfo_1.2".
    const int dot = URL.lastIndexOf(QLatin1Char('.'));
    Log(QStringLiteral("    Retrieving URL to MS: ") + (dot >= 0 ? URL.left(dot) : URL), L);
    try {
        tHttpsLimits limits;
        limits.MaxBytes = kUpdateDocumentMaxBytes;
        limits.SameHostOnly = true;
        const QByteArray body = HttpsGetBytes(URL, limits);
        Log(QStringLiteral("    Coinitializing for XML"), L);
        Log(QStringLiteral("    Loading XML into SL"), L);
        LoadUpdateDocument(body, L);
    } catch (const Exception& e) {
        {
            // The inner block releases the lock before the error is logged. Failed and ErrorMsg
            // are set under one lock so that they are seen together.
            QMutexLocker lock(&CriticalSection_UpdateCheck);
            UpdateStatus.Failed = true;
            UpdateStatus.ErrorMsg = e.ClassName() + QStringLiteral(": ") + e.Message();
        }
        Log(QStringLiteral("[ERROR] ") + e.ClassName() + QStringLiteral(": ") + e.Message(), L);
    }
    Log(QStringLiteral("    Unitializing for XML and Freeing SL & MS"), L);
    Log(QStringLiteral("    Freeing SSL IO Handler"), L);
    Log(QStringLiteral("  Freeing Indy HTTP Client"), L);
    Log(QStringLiteral("DONE Request Update Available Status File"), L);
}

void RemoveOldUpdateFiles(const QString& L, const std::function<void(const QString&)>& Tell)
{
    Log(QStringLiteral("Removing any *.old files from previous upgrade"), L);
    for (const QString& f : UpdateFileList()) {
        const QString old = ProgramDir() + f + QStringLiteral(".old");
        if (!QFile::exists(old))
            continue;
        Log(QStringLiteral("  Removing: ") + old, L);
        // A file that can't be deleted doesn't stop the loop. Tell may be an empty function, in
        // which case the failure is not reported.
        if (!QFile::remove(old) && Tell)
            Tell(QStringLiteral("Could not delete ") + Quoted(old));
    }
    Log(QStringLiteral("Finished removing old files."), L);
}

// Body of the thread started by StartCheckForUpdatesThread: clears the record, fetches the
// document if a host is built in, then removes leftovers of the previous upgrade. That clean-up
// also runs when no request was made or when DownloadFile recorded a failure.
void ExecuteCheckForUpdates()
{
    // An exception that left a thread function would end the program. Catching everything also
    // makes sure the code below is reached and the flag is cleared.
    try {
        const QString L = NewVersionCheckLog();
        LogHeader(L);
        Log(QStringLiteral("Check for Updates Procedure Initialized"), L);
        {
            // Each check starts from a cleared record, so an old failure is not shown again.
            QMutexLocker lock(&CriticalSection_UpdateCheck);
            UpdateStatus = tUpdate();
        }
        const QString url = UpdateDocumentURL();
        if (url.isEmpty())
            Log(QStringLiteral("No update server built in - no request made"), L);
        else
            DownloadFile(url, QStringLiteral("TGXInfo.xml"), QStringLiteral("Mem"));
        RemoveOldUpdateFiles(L, [](const QString& text) { ShowMessage(text); });
    } catch (...) {
    }
    // The flag is cleared last, so whoever sees it false under this lock finds the result of a
    // finished check.
    QMutexLocker lock(&CriticalSection_UpdateCheck);
    CheckingForUpdates = false;
}

// Fills AnyDVDInfo in stages. The lock is taken only to store a value and never during a registry
// read or download, so other users of the record don't wait for the network.
void ExecuteCheckForAnyDVDUpdate()
{
    try {
        const QString L = AnyDVDNewVersionCheckLog();
        LogHeader(L);
        Log(QStringLiteral("AnyDVD New Version Check Beginning"), L);
        {
            QMutexLocker lock(&CriticalSection_UpdateCheck);
            AnyDVDInfo = tAnyDVDInfo();
        }
        const QString cur = AnyDVD_InstalledVer();
        {
            QMutexLocker lock(&CriticalSection_UpdateCheck);
            AnyDVDInfo.CurVersion = cur;
        }
        Log(QStringLiteral("       Installed Version = ") + Quoted(cur), L);
        // "0" is AnyDVD_InstalledVer's answer when neither registry key has a version. The
        // vendor's server is not contacted then.
        if (cur != QLatin1String("0")) {
            const QString latest = AnyDVD_LatestVer();
            {
                QMutexLocker lock(&CriticalSection_UpdateCheck);
                AnyDVDInfo.NewVersion = latest;
            }
            Log(QStringLiteral("          Latest Version = ") + Quoted(latest), L);
            // Without a host or a usable page, AnyDVD_LatestVer gives "0", which sorts below a
            // version such as "8.1", so no update is announced in that case.
            if (QString::compare(latest, cur, Qt::CaseSensitive) > 0) {
                {
                    QMutexLocker lock(&CriticalSection_UpdateCheck);
                    AnyDVDInfo.Available = true;
                }
                Log(QStringLiteral("       Newer AnyDVD Version Available, grabbing ChangeLog"), L);
                const QString log = AnyDVD_ChangeLog(cur);
                // This lock ends with the enclosing block, before the closing log line and before
                // the lock that guards the flag.
                QMutexLocker lock(&CriticalSection_UpdateCheck);
                AnyDVDInfo.ChangeLog = log;
            }
        }
        Log(QStringLiteral("AnyDVD New Version Check Complete"), L);
    } catch (...) {
    }
    QMutexLocker lock(&CriticalSection_UpdateCheck);
    CheckingForAnyDVDUpdate = false;
}

void StartCheckForUpdatesThread()
{
    // The thread object has no parent and deletes itself through deleteLater once it has finished,
    // so no pointer to it may be kept. CheckingForUpdates is not set here; the thread only clears
    // it.
    QThread* t = QThread::create(ExecuteCheckForUpdates);
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void StartCheckForAnyDVDUpdateThread()
{
    QThread* t = QThread::create(ExecuteCheckForAnyDVDUpdate);
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

// ReadRegEntry's "ERROR" is taken as not found: the second key is tried after the first, and "0"
// is returned when both fail. Callers must treat "0" as not installed.
QString AnyDVD_InstalledVer()
{
    QString v = ReadRegEntry(HKEY_LOCAL_MACHINE, kAnyDVDKey64, QStringLiteral("Version"), QString());
    if (v == QLatin1String("ERROR"))
        v = ReadRegEntry(HKEY_LOCAL_MACHINE, kAnyDVDKey, QStringLiteral("Version"), QString());
    return v == QLatin1String("ERROR") ? QStringLiteral("0") : v;
}

QString AnyDVD_LatestVer()
{
    const QString host = BuildHost(tBuildHost::DiscTool);
    if (host.isEmpty())
        return QStringLiteral("0");
    // Verified TLS for the version page too.
    const QString page = VendorPageText(QStringLiteral("https://") + host + QStringLiteral("/update/AnyDVD.ver"));
    if (!page.toUpper().contains(QLatin1String("VER:")))
        return QStringLiteral("0");
    QString v = page;
    // A page holding "VER:8.1.2" arrives with CR LF added by VendorPageText; removing the marker
    // and trimming leaves "8.1.2".
    v.remove(QStringLiteral("VER:"));
    return v.trimmed();
}

// Returns the part of the change log newer than Ver, given a page with the newest version on top.
// With Ver "8.1" and the lines "Title", "", "8.2", "- a", "", "", "8.1", "- b", the result is
// "8.2", "- a" and one empty line, each ending in CR LF.
QString ChangeLogSince(const QString& Page, const QString& Ver)
{
    QStringList lines = Page.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A final line break leaves an empty item after the split, which would show up as an extra
    // blank line.
    if (Page.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QString out;
    bool lastEmpty = false;
    // The scan stops at the installed version's heading, or at the last line.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        // Only the start of the line has to match, so text may follow the version in its heading.
        // An empty Ver matches the first line looked at and gives an empty log.
        if (l.left(Ver.size()) == Ver)
            break;
        // Of several empty lines in a row only the first is kept.
        if (l.isEmpty() && lastEmpty)
            continue;
        lastEmpty = l.isEmpty();
        out += l + kCRLF;
    }
    return out;
}

QString AnyDVD_ChangeLog(const QString& Ver)
{
    const QString host = BuildHost(tBuildHost::DiscTool);
    if (host.isEmpty())
        return QString();
    return ChangeLogSince(VendorPageText(QStringLiteral("https://") + host + QStringLiteral("/download/changes_anydvd.txt")), Ver);
}

bool AnyDVD_RebootRequired()
{
    // A result of 512 moves on to the second key, and 512 from both counts as no reboot needed,
    // just like 0. Other values mean yes.
    int v = GetRegEntry(HKEY_LOCAL_MACHINE, kAnyDVDKey64, QStringLiteral("RebootRequired"));
    if (v == 512)
        v = GetRegEntry(HKEY_LOCAL_MACHINE, kAnyDVDKey, QStringLiteral("RebootRequired"));
    return v != 512 && v != 0;
}

// Crc is the raw starting register, not an earlier result, because the return value has been
// inverted. To continue from a finished checksum, invert it first. Starting from all ones gives
// the same value as FileCRC64Text does for the same bytes.
quint64 CRC64WE(const QByteArray& Data, quint64 Crc)
{
    return CrcRegister(Crc, Data.constData(), Data.size()) ^ ~quint64(0);
}

// Writes the lowest byte first, in lower case and padded to 16 digits: 0x0123456789ABCDEF becomes
// "efcdab8967452301". A checksum to be compared with this text must use the same byte order.
QString CRC64Text(quint64 Value)
{
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QStringLiteral("%1").arg(uint((Value >> (8 * i)) & 0xFF), 2, 16, QLatin1Char('0'));
    return s;
}

QString FileCRC64Text(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    // The register starts as all ones and is inverted at the end, so an empty file gives sixteen
    // zeros. Reading 1 MiB at a time keeps memory use independent of the file's size.
    quint64 reg = ~quint64(0);
    while (!f.atEnd()) {
        const QByteArray piece = f.read(1 << 20);
        // A failed read returns no data without reaching the end of the file; without this exit
        // the loop would not finish.
        if (piece.isEmpty())
            break;
        reg = CrcRegister(reg, piece.constData(), piece.size());
    }
    return CRC64Text(reg ^ ~quint64(0));
}

QString FileSHA256Text(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    QCryptographicHash h(QCryptographicHash::Sha256);
    // addData reads the open file to its end by itself. The text is 64 lower-case hex digits.
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

QString AnyDVDPromptNotes(const QString& ChangeLog)
{
    QString text = ChangeLog + QStringLiteral("Update now?");
    QStringList lines = text.split(kCRLF);
    // Up to 41 lines pass unchanged. Longer text keeps its first 41 lines and gains the notice, so
    // 60 lines become 42.
    if (lines.size() > 41) {
        lines = lines.mid(0, 41);
        lines << QStringLiteral("... {Changelog truncated, too long to show all changes here!}");
        text = lines.join(kCRLF);
    }
    return text;
}

// Builds the texts without touching the shared records: the caller passes copies or references, U
// for the program's own update and A for AnyDVD's. Fields that a kind doesn't set keep the
// defaults of tUpdatePromptText.
tUpdatePromptText UpdatePromptText(tUpdatePromptKind Kind, const tUpdate& U, const tAnyDVDInfo& A, const QString& Version,
    const QString& ServerName)
{
    tUpdatePromptText p;
    // The first answer is white (selected) unless the update is optional.
    p.YesColour = U.UpgradeType == QLatin1String("Optional") ? 0xFF87CEFA : 0xFFFFFFFF;
    // Adds the closing question to the notes and fills either HTMLNotes or Notes, preferring HTML
    // when the document supplied it.
    auto question = [&](const QString& q) {
        if (!U.HTMLChanges.isEmpty()) {
            QString html = U.HTMLChanges;
            // The tag is found in either case. The 7 is the length of "</body>", which is written
            // back after the question so that the question stays inside the body.
            const int at = html.indexOf(QLatin1String("</body>"), 0, Qt::CaseInsensitive);
            if (at >= 0)
                html.replace(at, 7, QStringLiteral("<br><div class=\"bold\">") + q + QStringLiteral("</div></body>"));
            p.HTMLNotes = html;
        } else {
            p.Notes = U.Changes + kCRLF + kCRLF + q;
        }
    };
    switch (Kind) {
    case tUpdatePromptKind::Failure: {
        p.Header = QStringLiteral("New Version Check Failed");
        p.Subtitle = QStringLiteral("TGX was unable to communicate with the ") + ServerName +
            QStringLiteral(" server to check for a new version.");
        const QStringList lines = {
            QStringLiteral("While this could be due to an internet or server hiccup, if you see this error message each time you start TGX"),
            QStringLiteral("then the most likely culprit is that your firewall is blocking TGX from contacting ") + ServerName +
                QStringLiteral(" to check for"),
            QStringLiteral("program updates, including bug fixes and new features."),
            QString(),
            QStringLiteral("TGX must have firewall access in order to check for updates.  Please add an outbound exception for TGX to your"),
            QStringLiteral("firewall to allow for automatic updates."),
            QString(),
            QStringLiteral("Alternatively, you may turn off checking for updates by disabling:"),
            QStringLiteral("    Settings > Startup & Logging Options > Check for Updates"),
            QString(),
            QString(),
            QStringLiteral("ERROR CODE: ")};
        // The join ends with "ERROR CODE: ", so the recorded message starts on the line below it.
        p.Notes = lines.join(kCRLF) + kCRLF + U.ErrorMsg + kCRLF + kCRLF + kCRLF + QStringLiteral("Click OK to dismiss this message.");
        p.Yes = QStringLiteral("OK");
        break;
    }
    case tUpdatePromptKind::Optional:
        p.Header = QStringLiteral("Tanager Showcase Update Available");
        p.Subtitle = QStringLiteral("A new TGX update to v") + U.NewVersion + QStringLiteral(" is available.  You are currently running v") +
            Version + QStringLiteral(".");
        question(QStringLiteral("Update now?"));
        p.Yes = QStringLiteral("YES");
        p.TwoAnswers = true;
        p.ResetAnswers = true;
        break;
    case tUpdatePromptKind::Required:
        p.Header = QStringLiteral("Tanager Showcase Update Required");
        p.Subtitle = QStringLiteral("A mandatory TGX update to v") + U.NewVersion +
            QStringLiteral(" is required.  You are currently running v") + Version + QStringLiteral(".");
        question(QStringLiteral("Program will now update."));
        p.Yes = QStringLiteral("OK");
        // A required update offers OK as its single answer and sets UpdateNow, where the optional
        // one sets TwoAnswers.
        p.UpdateNow = true;
        p.ResetAnswers = true;
        break;
    case tUpdatePromptKind::AnyDVD:
        p.Header = QStringLiteral("AnyDVD Update Available");
        p.Subtitle = QStringLiteral("A new AnyDVD update to v") + A.NewVersion + QStringLiteral(" is available.  You are currently running v") +
            A.CurVersion + QStringLiteral(".");
        p.Notes = AnyDVDPromptNotes(A.ChangeLog);
        // Replaces the colour chosen at the top, since that one depends on U, which says nothing
        // about AnyDVD's update.
        p.YesColour = 0xFF87CEFA;
        p.Yes = QStringLiteral("YES");
        p.TwoAnswers = true;
        p.ResetAnswers = true;
        break;
    }
    return p;
}
