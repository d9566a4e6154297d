// The text of a mailslot request (any UTF-16 units, as many as the record holds) split,
// parsed and answered against a small library.
#include "fuzz/targets/FuzzTargets.h"
#include "frontend/shell/TGX_IpcCommands.h"
#include "ipc/IPC.h"

#include <algorithm>
#include <cstring>

namespace {

// Built once and then shared by all inputs, so an answer depends on the request alone. The entries
// differ in disc count, length and the form of their identifier.
const QList<tTitle>& Library()
{
    static const QList<tTitle> titles = [] {
        QList<tTitle> list;
        const auto add = [&](const QString& name, const QString& id, int discs) {
            tTitle t;
            t.Title = name;
            t.WebServiceIDs = {{QStringLiteral("IMDB"), id}, {QStringLiteral("WebService"), id}};
            for (int d = 1; d <= discs; ++d) {
                tDiscInfo info;
                // The ampersand also separates fields in a reply, which starts with
                // "Rsp=OK&Title=", so this name puts a separator inside a value.
                info.Name = QStringLiteral("Disc %1 & \"more\"").arg(d);
                info.Loc = QStringLiteral("M:\\%1\\%2").arg(name).arg(d);
                t.DiscInfo << info;
            }
            list << t;
        };
        add(QStringLiteral("One"), QStringLiteral("1"), 1);
        add(QStringLiteral("Two"), QStringLiteral("A B"), 2);
        // With no discs, no index can pass the DiscIndex check below, so an answer for this title
        // must leave both indexes negative.
        add(QStringLiteral("None"), QStringLiteral("x"), 0);
        add(QString(1500, QLatin1Char('L')), QStringLiteral("long"), 3);
        add(QStringLiteral("Empty id"), QString(), 1);
        return list;
    }();
    return titles;
}

} // namespace

int Fuzz_ipc_command(const uint8_t* data, size_t size)
{
    TMessageData msg{};
    // The record starts zeroed, so a shorter input ends in zero units; a longer one is cut at the
    // array's size.
    std::memcpy(msg.WideText, data, std::min(size, sizeof msg.WideText));
    const QString text = GetWideText(msg.WideText);
    FUZZ_CHECK(text.size() <= 1025);

    const QStringList items = SplitDelimitedText(text);
    // Text of n characters holds at most n separators, hence n + 1 items: three separators alone
    // give up to four, and empty text at most one.
    FUZZ_CHECK(items.size() <= text.size() + 1);
    for (const QString& item : items)
        FUZZ_CHECK(item.size() <= text.size());

    const tIpcRequest request = ParseIpcRequest(text);
    const tIpcAnswer answer = AnswerIpcRequest(request, Library(), QStringLiteral("1.2.3.4"));
    FUZZ_CHECK(answer.ReplyText.size() <= kIpcReplyMaxChars);
    // Together with the next check this makes an answer either a reply with text and no note, or
    // no reply, no text and a note.
    FUZZ_CHECK(answer.Reply != answer.ReplyText.isEmpty());
    FUZZ_CHECK(answer.Reply == answer.Note.isEmpty());
    FUZZ_CHECK((answer.TitleIndex < 0) == (answer.DiscIndex < 0));
    if (answer.TitleIndex >= 0) {
        FUZZ_CHECK(answer.TitleIndex < Library().size());
        FUZZ_CHECK(answer.DiscIndex < Library()[answer.TitleIndex].DiscInfo.size());
        FUZZ_CHECK(answer.ReplyText.startsWith(QStringLiteral("Rsp=OK&Title=")));
        // The request's identifier is expected in upper case: the title stored under "long" may
        // only be chosen for "LONG".
        FUZZ_CHECK(Library()[answer.TitleIndex].WebServiceIDs.last().ID.toUpper() == request.WSID);
    }
    return 0;
}
