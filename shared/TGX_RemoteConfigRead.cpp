// Reading the mapping files (TGX_AdvRemMapCfg.xml and the profile files) into the records.
//
// The files are read as a stream (QXmlStreamReader): no document type declaration is
// accepted, so no entity other than the predefined ones can appear. Element names are
// matched exactly; of several elements of one name the first is taken; every value is the
// text content of its element (the text of all its descendants in document order).
#include "shared/TGX_Types_RemoteControl.h"

#include "shared/TGX_Logging.h"
#include "shared/TGX_XMLGetters.h"
#include "platform/CaseInsensitiveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <vector>

namespace {

// Bounds on what one file may hold; beyond them the rest is ignored (and noted).
constexpr qsizetype kMaxProfiles = 10000;
constexpr qsizetype kMaxButtons = 10000;

class tFaults
{
public:
    explicit tFaults(QStringList* sink) : sink_(sink) {}
    void Add(const QString& file, const QString& why)
    {
        if (sink_) sink_->append(LogSafeText(QStringLiteral("[LoadRemoteConfig] ") + file + QStringLiteral(": ") + why));
    }

private:
    QStringList* sink_;
};

QString StreamError(const QXmlStreamReader& r)
{
    return QStringLiteral("not well-formed XML (%1, line %2, column %3); what was read before is kept")
        .arg(r.errorString())
        .arg(r.lineNumber())
        .arg(r.columnNumber());
}

// Moves the reader onto the document element; false (with the reason) when there is none or
// the document declares a document type.
bool ReadToRoot(QXmlStreamReader& r, QString& why)
{
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: return true;
        case QXmlStreamReader::DTD:
            why = QStringLiteral("a document type declaration is not accepted; nothing is read from the file");
            return false;
        default: break;
        }
    }
    why = r.hasError() ? StreamError(r) : QStringLiteral("the file holds no XML element");
    return false;
}

// Paths relative to an element ("Name", "ShrtPress/HotKey/CTRL") that a reader wants.
struct tPaths
{
    explicit tPaths(const QSet<QString>& paths) : Wanted(paths)
    {
        for (const QString& w : paths) {
            qsizetype at = -1;
            while ((at = w.indexOf(QLatin1Char('/'), at + 1)) >= 0) Containers.insert(w.left(at));
        }
        Followed = Wanted | Containers;
    }
    QSet<QString> Wanted;     // presence and (for those that hold no other) text
    QSet<QString> Containers; // leading parts of a wanted path
    QSet<QString> Followed;   // both
};

// The element the reader stands on, read to its end: for each wanted path whether the first
// element of that path is present and its text. Only the first child of a name is followed
// at each level.
class tFirstElements
{
public:
    tFirstElements(QXmlStreamReader& r, const tPaths& paths)
    {
        struct Open
        {
            QString path; // empty for an element that is not followed
            QSet<QString> seen;
        };
        std::vector<Open> stack;
        stack.push_back({QStringLiteral("."), {}});
        QString textPath; // the wanted element whose text is being gathered
        qsizetype textDepth = -1;
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                Open& parent = stack.back();
                QString path;
                if (!parent.path.isEmpty()) {
                    const QString name = r.name().toString();
                    const QString candidate = parent.path == QLatin1String(".") ? name : parent.path + QLatin1Char('/') + name;
                    if (paths.Followed.contains(candidate) && !parent.seen.contains(name)) {
                        parent.seen.insert(name);
                        path = candidate;
                    }
                }
                stack.push_back({path, {}});
                if (!path.isEmpty() && paths.Wanted.contains(path)) {
                    values_.insert(path, QString()); // present, empty so far
                    if (textPath.isEmpty() && !paths.Containers.contains(path)) {
                        textPath = path;
                        textDepth = qsizetype(stack.size());
                    }
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (textDepth == qsizetype(stack.size())) {
                    textPath.clear();
                    textDepth = -1;
                }
                stack.pop_back();
                if (stack.empty()) return;
                break;
            case QXmlStreamReader::Characters:
                if (!textPath.isEmpty()) values_[textPath].append(r.text());
                break;
            default: break;
            }
        }
    }

    bool Has(const QString& path) const { return values_.contains(path); }
    QString Text(const QString& path, const QString& def = QString()) const { return values_.value(path, def); }
    bool Bool(const QString& path, bool def) const
    {
        bool v = def;
        return Has(path) && XMLTextToBool(Text(path), v) ? v : def;
    }

private:
    QHash<QString, QString> values_;
};

const tPaths& ProfileFields()
{
    static const tPaths s(QSet<QString>{QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("AppString"),
        QStringLiteral("Filename"), QStringLiteral("Enabled")});
    return s;
}

const tPaths& ButtonFields()
{
    static const tPaths s = [] {
        QSet<QString> w{QStringLiteral("ButtonName")};
        for (const QString& press : {QStringLiteral("ShrtPress"), QStringLiteral("LongPress")}) {
            w.insert(press); // present or not
            for (const char* leaf : {"Description", "Overridable", "Action", "HotKey/CTRL", "HotKey/ALT", "HotKey/SHFT",
                     "HotKey/WIN", "HotKey/Key", "MediaCmd", "CustomExe/Exe", "CustomExe/Params", "CustomExe/StartIn",
                     "CustomExe/FullScr", "CustomExe/Hide", "CustomURL/URL"})
                w.insert(press + QLatin1Char('/') + QLatin1String(leaf));
        }
        return tPaths(w);
    }();
    return s;
}

TAction ReadPress(const tFirstElements& b, const QString& press)
{
    TAction a;
    if (!b.Has(press)) return a; // no press: rcaNoAction, nothing else read
    const QString p = press + QLatin1Char('/');
    a.Desc = TruncateActionDesc(b.Text(p + QLatin1String("Description")));
    a.Overridable = b.Bool(p + QLatin1String("Overridable"), false);
    a.Action = RemConActionFromName(b.Text(p + QLatin1String("Action"), QStringLiteral("rcaNoAction")));
    switch (a.Action) {
    case rcaCustomHotKey:
        a.HotKey.CTRL = b.Bool(p + QLatin1String("HotKey/CTRL"), false);
        a.HotKey.ALT = b.Bool(p + QLatin1String("HotKey/ALT"), false);
        a.HotKey.SHFT = b.Bool(p + QLatin1String("HotKey/SHFT"), false);
        a.HotKey.WIN = b.Bool(p + QLatin1String("HotKey/WIN"), false);
        a.HotKey.Key = VirtKeyFromName(b.Text(p + QLatin1String("HotKey/Key"), QStringLiteral("vkNone")));
        break;
    case rcaMediaCmd: a.MediaCmd = MediaCommandFromName(b.Text(p + QLatin1String("MediaCmd"), QStringLiteral("APPCOMMAND_NONE"))); break;
    case rcaCustomExe:
        a.CustExe.Exe = b.Text(p + QLatin1String("CustomExe/Exe"));
        a.CustExe.Params = b.Text(p + QLatin1String("CustomExe/Params"));
        a.CustExe.StartIn = b.Text(p + QLatin1String("CustomExe/StartIn"));
        a.CustExe.FullScr = b.Bool(p + QLatin1String("CustomExe/FullScr"), false);
        a.CustExe.Hide = b.Bool(p + QLatin1String("CustomExe/Hide"), false);
        break;
    case rcaCustomURL: a.CustURL.URL = b.Text(p + QLatin1String("CustomURL/URL")); break;
    default: break;
    }
    return a;
}

// Opens a mapping file for reading; false (with the reason) when it is a folder or cannot be
// read.
bool OpenFile(QFile& f, QString& why)
{
    if (QFileInfo(f.fileName()).isDir()) {
        why = QStringLiteral("it is a folder, not a file");
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("the file cannot be read (") + f.errorString() + QLatin1Char(')');
        return false;
    }
    return true;
}

// Opens a mapping file and moves the reader onto its document element; false, with the
// fault noted, when that cannot be done.
bool OpenDocument(QFile& f, QXmlStreamReader& r, tFaults& faults)
{
    QString why;
    if (OpenFile(f, why)) {
        r.setDevice(&f);
        if (ReadToRoot(r, why)) return true;
    }
    faults.Add(f.fileName(), why);
    return false;
}

void ReadConfigFile(const QString& path, TRemoteControl& rc, tFaults& faults)
{
    QFile f(path);
    QXmlStreamReader r;
    if (!OpenDocument(f, r, faults)) return;
    bool seenBalloon = false, seenThreshold = false, seenProfiles = false, tooMany = false;
    while (!r.hasError() && r.readNextStartElement()) {
        const QStringView name = r.name();
        if (name == QLatin1String("ShowSysTrayBalloonHint") && !seenBalloon) {
            seenBalloon = true;
            bool v = true;
            if (XMLTextToBool(r.readElementText(QXmlStreamReader::IncludeChildElements), v)) rc.ShowSysTrayBalloonHint = v;
        } else if (name == QLatin1String("LongPressThreshold") && !seenThreshold) {
            seenThreshold = true;
            int v = 0;
            if (XMLTextToInt(r.readElementText(QXmlStreamReader::IncludeChildElements), v)) rc.LongPressThreshold = v;
        } else if (name == QLatin1String("Profiles") && !seenProfiles) {
            seenProfiles = true;
            while (!r.hasError() && r.readNextStartElement()) {
                if (rc.Profiles.size() >= kMaxProfiles) {
                    tooMany = true;
                    r.skipCurrentElement();
                    continue;
                }
                const tFirstElements p(r, ProfileFields());
                const QString missing = QStringLiteral("Missing");
                TRemoteProfile profile;
                profile.Name = p.Text(QStringLiteral("Name"), missing);
                profile.Desc = p.Text(QStringLiteral("Description"), missing);
                profile.AppStr = p.Text(QStringLiteral("AppString"), missing);
                profile.FileName = p.Text(QStringLiteral("Filename"), missing);
                profile.Enabled = p.Bool(QStringLiteral("Enabled"), false);
                rc.Profiles.append(profile);
                rc.Mode.append(TRemoteMode());
            }
        } else {
            r.skipCurrentElement();
        }
    }
    if (r.hasError()) faults.Add(path, StreamError(r));
    if (!seenProfiles) faults.Add(path, QStringLiteral("the file has no \"Profiles\" element; no profile is read"));
    if (tooMany) faults.Add(path, QStringLiteral("more than %1 profiles; the rest are ignored").arg(kMaxProfiles));
}

void ReadProfileFile(const QString& path, TRemoteMode& mode, tFaults& faults)
{
    QFile f(path);
    QXmlStreamReader r;
    if (!OpenDocument(f, r, faults)) return;
    bool seenMode = false, seenAppStr = false, seenButtons = false, tooMany = false;
    while (!r.hasError() && r.readNextStartElement()) {
        if (r.name() != QLatin1String("Mode") || seenMode) {
            r.skipCurrentElement();
            continue;
        }
        seenMode = true;
        while (!r.hasError() && r.readNextStartElement()) {
            const QStringView name = r.name();
            if (name == QLatin1String("AppStr") && !seenAppStr) {
                seenAppStr = true;
                mode.AppStr = r.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("Buttons") && !seenButtons) {
                seenButtons = true;
                while (!r.hasError() && r.readNextStartElement()) {
                    if (mode.Button.size() >= kMaxButtons) {
                        tooMany = true;
                        r.skipCurrentElement();
                        continue;
                    }
                    const tFirstElements b(r, ButtonFields());
                    TButtonAction button;
                    button.Name = b.Text(QStringLiteral("ButtonName"), QStringLiteral("Missing"));
                    button.ShrtPress = ReadPress(b, QStringLiteral("ShrtPress"));
                    button.LongPress = ReadPress(b, QStringLiteral("LongPress"));
                    mode.Button.append(button);
                }
            } else {
                r.skipCurrentElement();
            }
        }
    }
    if (r.hasError()) faults.Add(path, StreamError(r));
    if (!seenMode)
        faults.Add(path, QStringLiteral("the file has no \"Mode\" element; the profile has no buttons"));
    else if (!seenButtons)
        faults.Add(path, QStringLiteral("the file has no \"Buttons\" element; the profile has no buttons"));
    if (tooMany) faults.Add(path, QStringLiteral("more than %1 buttons; the rest are ignored").arg(kMaxButtons));
}

// The entry of folder named name, the exact spelling preferred; empty when none.
QString Entry(const QString& folder, const QString& name)
{
    return QFileInfo::exists(folder + name) ? folder + name : FindCaseInsensitive(folder, name);
}

} // namespace

TRemoteControl ReadRemoteConfig(const QString& Folder, QStringList* Faults)
{
    TRemoteControl rc; // balloon hint on, threshold 2000, no profiles
    tFaults faults(Faults);
    const QString folder = Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    const QString config = Entry(folder, QLatin1String(kRemoteConfigFileName));
    if (config.isEmpty()) return rc;
    ReadConfigFile(config, rc, faults);

    QString profiles = Entry(folder, QLatin1String(kRemoteProfilesFolder));
    if (!profiles.isEmpty()) profiles += QLatin1Char('/');
    for (qsizetype i = 0; i < rc.Profiles.size(); ++i) {
        const QString& name = rc.Profiles[i].FileName;
        const QString refused = RefusedProfileFileName(name);
        if (!refused.isEmpty()) {
            faults.Add(config, QStringLiteral("profile %1 (%2): the file name \"%3\" is refused: %4; the profile has no buttons").arg(i).arg(rc.Profiles[i].Name, name, refused));
            continue;
        }
        if (profiles.isEmpty()) continue; // no Profiles folder: every mode stays empty
        const QString file = Entry(profiles, name);
        if (file.isEmpty()) continue; // a missing profile file leaves the mode empty
        ReadProfileFile(file, rc.Mode[i], faults);
    }
    return rc;
}

void LoadRemoteConfig(const QString& Folder, const std::function<void(const QString&)>& LogFault)
{
    QStringList faults;
    RemCon = ReadRemoteConfig(Folder, &faults);
    if (LogFault)
        for (const QString& line : faults) LogFault(line);
}
