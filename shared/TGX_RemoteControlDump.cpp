// The records of the mapping as stable text: one "path=value" line per field, every field
// of every press, texts with backslashes doubled and control characters escaped.
#include "shared/TGX_Types_RemoteControl.h"

#include "shared/TGX_Logging.h"

namespace {

// Makes a free text fit on one line of the dump, in a form that can be read back without doubt. A
// text holding a real backslash followed by n comes out with two backslashes, so it cannot be
// mistaken for an escape that stands for a control character.
QString EscapedText(const QString& s)
{
    QString t = s;
    // Doubling must come before LogSafeText. The other way round, the backslashes of the escapes
    // it adds would be doubled as well, and an escape would look like typed text.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return LogSafeText(t);
}

// Fixed words, independent of the interface language, so that dumps from different set-ups compare
// equal. StrToBoolDef reads the same two words.
QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Appends fifteen lines for one press, whatever its Action is, so hot key, program and URL
// settings that the chosen action may not use still show up in a comparison. The prefix "at" is
// the full path of the press, such as "Mode[0].Button[2].ShrtPress".
void DumpPress(QStringList& out, const QString& at, const TAction& a)
{
    // Since + binds tighter than <<, path, field name and value are joined into one list entry
    // before being appended. Free texts pass through EscapedText; the action, key and media
    // command are written as the names their lookup functions return.
    out << at + QStringLiteral(".Desc=") + EscapedText(a.Desc) << at + QStringLiteral(".Overridable=") + Bool(a.Overridable)
        << at + QStringLiteral(".Action=") + RemConActionName(a.Action) << at + QStringLiteral(".HotKey.CTRL=") + Bool(a.HotKey.CTRL)
        << at + QStringLiteral(".HotKey.ALT=") + Bool(a.HotKey.ALT) << at + QStringLiteral(".HotKey.SHFT=") + Bool(a.HotKey.SHFT)
        << at + QStringLiteral(".HotKey.WIN=") + Bool(a.HotKey.WIN) << at + QStringLiteral(".HotKey.Key=") + VirtKeyName(a.HotKey.Key)
        << at + QStringLiteral(".MediaCmd=") + MediaCommandName(a.MediaCmd) << at + QStringLiteral(".CustExe.Exe=") + EscapedText(a.CustExe.Exe)
        << at + QStringLiteral(".CustExe.Params=") + EscapedText(a.CustExe.Params)
        << at + QStringLiteral(".CustExe.StartIn=") + EscapedText(a.CustExe.StartIn)
        << at + QStringLiteral(".CustExe.FullScr=") + Bool(a.CustExe.FullScr)
        << at + QStringLiteral(".CustExe.Hide=") + Bool(a.CustExe.Hide) << at + QStringLiteral(".CustURL.URL=") + EscapedText(a.CustURL.URL);
}

} // namespace

// Writes the general settings and the two counts first, then the profiles, then the modes with
// their buttons. Paths use list positions, so moving a mode or button changes the paths of its
// lines. With no profiles and no modes the result is just the first four lines, ending in
// "Profiles=0" and "Modes=0".
QString DumpRemoteControl(const TRemoteControl& RC)
{
    QStringList out;
    out << QStringLiteral("ShowSysTrayBalloonHint=") + Bool(RC.ShowSysTrayBalloonHint)
        << QStringLiteral("LongPressThreshold=") + QString::number(RC.LongPressThreshold)
        << QStringLiteral("Profiles=") + QString::number(RC.Profiles.size()) << QStringLiteral("Modes=") + QString::number(RC.Mode.size());
    for (qsizetype i = 0; i < RC.Profiles.size(); ++i) {
        const TRemoteProfile& p = RC.Profiles[i];
        const QString at = QStringLiteral("Profile[%1]").arg(i);
        out << at + QStringLiteral(".Name=") + EscapedText(p.Name) << at + QStringLiteral(".Desc=") + EscapedText(p.Desc)
            << at + QStringLiteral(".AppStr=") + EscapedText(p.AppStr) << at + QStringLiteral(".FileName=") + EscapedText(p.FileName)
            << at + QStringLiteral(".Enabled=") + Bool(p.Enabled);
    }
    for (qsizetype i = 0; i < RC.Mode.size(); ++i) {
        const TRemoteMode& m = RC.Mode[i];
        const QString at = QStringLiteral("Mode[%1]").arg(i);
        out << at + QStringLiteral(".AppStr=") + EscapedText(m.AppStr) << at + QStringLiteral(".HasFocus=") + Bool(m.HasFocus)
            << at + QStringLiteral(".Buttons=") + QString::number(m.Button.size());
        // Each button takes 31 lines: its name, then 15 for the short press and 15 for the long
        // one.
        for (qsizetype j = 0; j < m.Button.size(); ++j) {
            // arg fills the new literal before it is joined to the mode's path: for i = 1 and j =
            // 3 the prefix becomes "Mode[1].Button[3]".
            const QString b = at + QStringLiteral(".Button[%1]").arg(j);
            out << b + QStringLiteral(".Name=") + EscapedText(m.Button[j].Name);
            DumpPress(out, b + QStringLiteral(".ShrtPress"), m.Button[j].ShrtPress);
            DumpPress(out, b + QStringLiteral(".LongPress"), m.Button[j].LongPress);
        }
    }
    // join puts breaks between entries only, so the final one is added here and the last line ends
    // like the others.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
