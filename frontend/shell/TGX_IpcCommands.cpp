/*
 * Turns the text of a request into a command and works out the answer, without playing anything
 * itself. ParseIpcRequest splits the text into name=value items and picks out the command and its
 * arguments; AnswerIpcRequest looks up the title and fills in either a reply or a note saying why
 * there is none. When a disc is settled, the answer also carries the title and disc indexes for
 * the caller to act on. Nothing is kept between requests, as the titles are passed in.
 */
#include "frontend/shell/TGX_IpcCommands.h"

#include <limits>

namespace {

bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// The text of a quoted item starting at Text[Pos] (the quote); Pos ends after the closing
// quote, or at the end when there is none.
QString ExtractQuoted(const QString& Text, qsizetype& Pos, QChar Quote)
{
    QString item;
    ++Pos;
    while (Pos < Text.size()) {
        const QChar c = Text[Pos];
        if (c == Quote) {
            // A doubled quote stands for one quote inside the item: "a""b" gives a"b.
            if (Pos + 1 < Text.size() && Text[Pos + 1] == Quote) {
                item += Quote;
                Pos += 2;
                continue;
            }
            ++Pos;
            return item;
        }
        item += c;
        ++Pos;
    }
    return item;
}

QString Truncated(const QString& s) { return s.left(kIpcReplyMaxChars); }

} // namespace

// Blanks separate items just as the delimiter does, so with & both A=1&B=2 and A=1 B=2 give two
// items. Two delimiters in a row give an empty item between them.
QStringList SplitDelimitedText(const QString& Text, QChar Delimiter, QChar Quote)
{
    // Only the text before a NUL counts, as in the message record.
    const qsizetype nul = Text.indexOf(QChar(0));
    const QString s = nul >= 0 ? Text.left(nul) : Text;
    QStringList items;
    qsizetype p = 0;
    const qsizetype n = s.size();
    while (p < n && IsBlank(s[p]))
        ++p;
    while (p < n) {
        if (s[p] == Quote) {
            items << ExtractQuoted(s, p, Quote);
        } else {
            // A quote counts only as the first character of an item. Name="x y" is therefore split
            // at the blank, while "Name=x y" stays whole.
            const qsizetype start = p;
            while (p < n && s[p].unicode() > 32 && s[p] != Delimiter)
                ++p;
            items << s.mid(start, p - start);
        }
        while (p < n && IsBlank(s[p]))
            ++p;
        if (p < n && s[p] == Delimiter) {
            // A delimiter as the very last character adds a closing empty item: A& gives A and an
            // empty text.
            if (p + 1 == n)
                items << QString();
            do {
                ++p;
            } while (p < n && IsBlank(s[p]));
        }
    }
    return items;
}

QString DelimitedValue(const QStringList& Items, const QString& Name)
{
    for (const QString& item : Items) {
        // Only the first equals sign divides name from value, so a value may hold more of them.
        // Items without one are passed over, and the first matching name wins.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (QStringView(item).left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return item.mid(eq + 1);
    }
    return QString();
}

tIpcRequest ParseIpcRequest(const QString& Text)
{
    const QStringList items = SplitDelimitedText(Text);
    tIpcRequest r;
    // Put in upper case because the comparisons here and in AnswerIpcRequest are case-sensitive.
    r.Cmd = DelimitedValue(items, QStringLiteral("Cmd")).toUpper();
    if (r.Cmd == QLatin1String("PLAYMYMOVIESTITLE") || r.Cmd == QLatin1String("PLAYMYMOVIESDISC"))
        r.WSID = DelimitedValue(items, QStringLiteral("WSID")).toUpper();
    if (r.Cmd == QLatin1String("PLAYMYMOVIESDISC")) {
        bool ok = false;
        const int d = DelimitedValue(items, QStringLiteral("DiscID")).toInt(&ok);
        // A missing or non-numeric DiscID becomes 1. A number out of range, such as 0, is kept and
        // turned down later by AnswerIpcRequest.
        r.DiscID = ok ? d : 1;
    }
    return r;
}

int FindTitleByWSID(const QList<tTitle>& Titles, const QString& WSID)
{
    // A request without an id names no title (not one whose stored id is empty).
    if (WSID.isEmpty())
        return -1;
    for (int t = 0; t < Titles.size(); ++t)
        for (const tWebServiceID& id : Titles[t].WebServiceIDs)
            if (id.Service.toUpper() == QLatin1String("WEBSERVICE") && id.ID.toUpper() == WSID.toUpper())
                return t;
    return -1;
}

tIpcAnswer AnswerIpcRequest(const tIpcRequest& Request, const QList<tTitle>& Titles, const QString& Version)
{
    tIpcAnswer a;
    // Takes indexes from 0 that the caller has already checked; the text counts discs from 1, so
    // index 0 reads as Disc 1.
    const auto okReply = [&](int t, int d) {
        a.Reply = true;
        a.ReplyText = Truncated(QStringLiteral("Rsp=OK&Title=") + Titles[t].Title + QStringLiteral(", Disc ") +
            QString::number(d + 1) + QStringLiteral(": ") + Titles[t].DiscInfo[d].Name);
        a.TitleIndex = t;
        a.DiscIndex = d;
    };
    if (Request.Cmd == QLatin1String("PING")) {
        a.Reply = true;
        a.ReplyText = Truncated(QStringLiteral("Rsp=Pong&TGXVersion=") + Version);
        return a;
    }
    const bool titleCmd = Request.Cmd == QLatin1String("PLAYMYMOVIESTITLE");
    const bool discCmd = Request.Cmd == QLatin1String("PLAYMYMOVIESDISC");
    if (!titleCmd && !discCmd) {
        a.Note = QStringLiteral("Unknown command");
        return a;
    }
    const int t = FindTitleByWSID(Titles, Request.WSID);
    if (t < 0) {
        a.Note = QStringLiteral("No title with WSID ") + Request.WSID;
        return a;
    }
    const qsizetype discs = Titles[t].DiscInfo.size();
    if (discs == 0) {
        a.Note = QStringLiteral("The title has no discs");
        return a;
    }
    if (titleCmd) {
        if (discs == 1) {
            okReply(t, 0);
        } else {
            QString text = QStringLiteral("Rsp=SelectDisc");
            // Several discs: the reply lists them for the sender to choose from, numbered as
            // DiscID expects. The loop stops once the text is over the limit, since Truncated
            // would cut the rest anyway.
            for (qsizetype d = 0; d < discs && text.size() <= kIpcReplyMaxChars; ++d)
                text += QStringLiteral("&DiscID=") + QString::number(d + 1) + QStringLiteral("&Name=") +
                    Titles[t].DiscInfo[d].Name;
            // TitleIndex and DiscIndex are left alone here, as no disc has been chosen yet.
            a.Reply = true;
            a.ReplyText = Truncated(text);
        }
        return a;
    }
    // DiscID counts from 1: with three discs, 1 to 3 pass. The check has to come before okReply,
    // which uses the index unchecked.
    if (Request.DiscID < 1 || Request.DiscID > discs) {
        a.Note = QStringLiteral("DiscID ") + QString::number(Request.DiscID) + QStringLiteral(" is not a disc of ") +
            QString::number(discs);
        return a;
    }
    okReply(t, Request.DiscID - 1);
    return a;
}
