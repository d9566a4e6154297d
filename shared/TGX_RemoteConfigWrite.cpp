// Writing the mapping files from the records, in the layout the reader takes: elements in a
// fixed order, every element of a profile written (empty texts too), a press only when it
// has an action, "Overridable" only in the global profiles, Booleans as "True"/"False",
// enumerations by their member names, indented, UTF-8.
#include "shared/TGX_Types_RemoteControl.h"

#include "platform/AtomicFile.h"
#include "platform/CaseInsensitiveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Takes a full code point, not a UTF-16 unit. The gap between 0xD7FF and 0xE000 is the surrogate
// range; 0xFFFE and 0xFFFF are excluded too.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

// Text content as XML 1.0 can carry it: characters XML cannot hold (control characters other
// than tab, line feed and carriage return; unpaired surrogates) are left out, and a carriage
// return is written as a character reference so that it reads back as itself.
void WriteText(QXmlStreamWriter& w, const QString& name, const QString& text)
{
    w.writeStartElement(name);
    // Gathers the characters up to the next carriage return. It must be written out before each
    // reference to keep the order: "a", CR, "b" becomes a&#13;b.
    QString run;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A proper pair encodes a code point from 0x10000 to 0x10FFFF, all of which XML allows, so
        // both units are kept together without a further test. The extra step of i passes over the
        // second unit.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            run += text.mid(i, 2);
            ++i;
            continue;
        }
        if (!IsXmlChar(c) || QChar::isSurrogate(c)) continue;
        if (c == 0xD) {
            if (!run.isEmpty()) w.writeCharacters(run);
            run.clear();
            // An XML parser turns a literal carriage return into a line feed, but leaves one given
            // as a reference alone.
            w.writeEntityReference(QStringLiteral("#13"));
            continue;
        }
        run += text.at(i);
    }
    // An empty text is still written as a text: <Name></Name>.
    if (!run.isEmpty() || text.isEmpty()) w.writeCharacters(run);
    w.writeEndElement();
}

class tDocument
{
public:
    tDocument() : w_(&bytes_)
    {
        w_.setAutoFormatting(true);
        w_.setAutoFormattingIndent(2);
        w_.writeStartDocument(QStringLiteral("1.0")); // declares encoding="UTF-8"
    }
    QXmlStreamWriter& W() { return w_; }
    // Call it once, after the last element: it ends the document, closing elements still open, and
    // then returns a copy of the bytes.
    QByteArray Finish()
    {
        w_.writeEndDocument();
        return bytes_;
    }

private:
    // Must stay declared before w_, which is constructed with its address and writes into it;
    // members are constructed in the order of their declaration.
    QByteArray bytes_;
    QXmlStreamWriter w_;
};

// Writes the action's name and the fields that belong to that action. Fields the record holds for
// other actions are dropped: with rcaMediaCmd, a filled CustExe does not reach the file.
void WritePress(QXmlStreamWriter& w, const QString& element, const TAction& a, bool global)
{
    // ReadPress turns an absent element back into rcaNoAction, so leaving it out loses no action.
    if (a.Action == rcaNoAction) return;
    w.writeStartElement(element);
    // For the remaining actions no description is stored, and they read back with an empty one.
    if (a.Action == rcaCustomHotKey || a.Action == rcaMediaCmd || a.Action == rcaCustomExe || a.Action == rcaCustomURL)
        WriteText(w, QStringLiteral("Description"), TruncateActionDesc(a.Desc));
    // Where the element is left out, ReadPress takes False, whatever the record held.
    if (global) WriteText(w, QStringLiteral("Overridable"), BoolText(a.Overridable));
    WriteText(w, QStringLiteral("Action"), RemConActionName(a.Action));
    switch (a.Action) {
    case rcaCustomHotKey:
        // The nesting has to match the paths ButtonFields asks for, such as "HotKey/CTRL"; a flag
        // placed outside this element would read back as False.
        w.writeStartElement(QStringLiteral("HotKey"));
        WriteText(w, QStringLiteral("CTRL"), BoolText(a.HotKey.CTRL));
        WriteText(w, QStringLiteral("ALT"), BoolText(a.HotKey.ALT));
        WriteText(w, QStringLiteral("SHFT"), BoolText(a.HotKey.SHFT));
        WriteText(w, QStringLiteral("WIN"), BoolText(a.HotKey.WIN));
        WriteText(w, QStringLiteral("Key"), VirtKeyName(a.HotKey.Key));
        w.writeEndElement();
        break;
    case rcaMediaCmd: WriteText(w, QStringLiteral("MediaCmd"), MediaCommandName(a.MediaCmd)); break;
    case rcaCustomExe:
        w.writeStartElement(QStringLiteral("CustomExe"));
        WriteText(w, QStringLiteral("Exe"), a.CustExe.Exe);
        WriteText(w, QStringLiteral("Params"), a.CustExe.Params);
        WriteText(w, QStringLiteral("StartIn"), a.CustExe.StartIn);
        WriteText(w, QStringLiteral("FullScr"), BoolText(a.CustExe.FullScr));
        WriteText(w, QStringLiteral("Hide"), BoolText(a.CustExe.Hide));
        w.writeEndElement();
        break;
    case rcaCustomURL:
        w.writeStartElement(QStringLiteral("CustomURL"));
        WriteText(w, QStringLiteral("URL"), a.CustURL.URL);
        w.writeEndElement();
        break;
    default: break;
    }
    w.writeEndElement();
}

} // namespace

QByteArray RemoteConfigDocument(const TRemoteControl& RC, const QString& TGXVersion)
{
    tDocument doc;
    QXmlStreamWriter& w = doc.W();
    w.writeStartElement(QStringLiteral("TGX_AdvRemMapCfg"));
    // ReadConfigFile looks at neither attribute; it counts the profile elements itself.
    w.writeAttribute(QStringLiteral("Profiles"), QString::number(RC.Profiles.size()));
    w.writeAttribute(QStringLiteral("TGXVer"), TGXVersion);
    WriteText(w, QStringLiteral("ShowSysTrayBalloonHint"), BoolText(RC.ShowSysTrayBalloonHint));
    WriteText(w, QStringLiteral("LongPressThreshold"), QString::number(RC.LongPressThreshold));
    w.writeStartElement(QStringLiteral("Profiles"));
    // The order carries meaning: the reader appends a profile and its mode together, so a
    // profile's position is also the index of its buttons.
    for (const TRemoteProfile& p : RC.Profiles) {
        w.writeStartElement(QStringLiteral("P"));
        WriteText(w, QStringLiteral("Name"), p.Name);
        WriteText(w, QStringLiteral("Description"), p.Desc);
        WriteText(w, QStringLiteral("AppString"), p.AppStr);
        WriteText(w, QStringLiteral("Filename"), p.FileName);
        WriteText(w, QStringLiteral("Enabled"), BoolText(p.Enabled));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    return doc.Finish();
}

QByteArray RemoteProfileDocument(const TRemoteControl& RC, int Index)
{
    // An index without a mode, as when Mode is shorter than Profiles, gives a complete document
    // with an empty title and no buttons.
    const TRemoteMode mode = Index >= 0 && Index < RC.Mode.size() ? RC.Mode[Index] : TRemoteMode();
    const bool global = mode.AppStr.isEmpty(); // the two global profiles carry no window title
    tDocument doc;
    QXmlStreamWriter& w = doc.W();
    w.writeStartElement(QStringLiteral("TGX_AdvRemMapPrfl"));
    w.writeStartElement(QStringLiteral("Mode"));
    WriteText(w, QStringLiteral("AppStr"), mode.AppStr);
    w.writeStartElement(QStringLiteral("Buttons"));
    for (const TButtonAction& b : mode.Button) {
        w.writeStartElement(QStringLiteral("B"));
        // A button without any action still gets its element and name, so it keeps its place in
        // the list.
        WriteText(w, QStringLiteral("ButtonName"), b.Name);
        WritePress(w, QStringLiteral("ShrtPress"), b.ShrtPress, global);
        WritePress(w, QStringLiteral("LongPress"), b.LongPress, global);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return doc.Finish();
}

// Works in three stages: check every file name, prepare the folder, then build all documents in
// memory and pass them to AtomicWriteFiles in one list. Error may be null; otherwise it receives
// the reason when the result is False and is left untouched on success.
bool WriteRemoteConfig(const QString& Folder, const TRemoteControl& RC, const QString& TGXVersion, QString* Error)
{
    auto fail = [Error](const QString& why) {
        if (Error) *Error = why;
        return false;
    };
    // All names are checked before the folder is made, so one refused name leaves the disk
    // unchanged. ReadRemoteConfig applies the same test, so a name accepted here is not refused on
    // loading.
    for (qsizetype i = 0; i < RC.Profiles.size(); ++i) {
        const QString refused = RefusedProfileFileName(RC.Profiles[i].FileName);
        if (!refused.isEmpty())
            return fail(QStringLiteral("Profile %1 (%2): the file name \"%3\" is refused: %4; nothing was written")
                            .arg(i)
                            .arg(RC.Profiles[i].Name, RC.Profiles[i].FileName, refused));
    }
    const QString folder = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    // A folder already there in another letter case is used again instead of getting a second one
    // beside it. If the entry found is not a folder, the standard name is taken.
    QString profiles = FindCaseInsensitive(folder, QLatin1String(kRemoteProfilesFolder));
    if (profiles.isEmpty() || !QFileInfo(profiles).isDir()) profiles = folder + QLatin1String(kRemoteProfilesFolder);
    // mkpath also creates missing parent folders, and succeeds when the folder already exists.
    if (!QDir().mkpath(profiles))
        return fail(QStringLiteral("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(profiles)));

    QList<tAtomicFile> files;
    for (qsizetype i = 0; i < RC.Profiles.size(); ++i)
        files.append({profiles + QLatin1Char('/') + RC.Profiles[i].FileName, RemoteProfileDocument(RC, int(i))});
    // The configuration names the profile files: it is renamed into place last.
    files.append({folder + QLatin1String(kRemoteConfigFileName), RemoteConfigDocument(RC, TGXVersion)});
    QString why;
    if (!AtomicWriteFiles(files, &why)) return fail(why);
    return true;
}
