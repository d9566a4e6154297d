// Any bytes as a phone-app request line (up to the first LF, at most the 8 KiB the servers
// read) and as a front end's reply: the items found, the key mapped, and every reply built
// from them states the byte length of its body and, for text without control characters, is
// well-formed XML.
#include "fuzz/targets/FuzzTargets.h"
#include "tray/TGX_AppRequests.h"

#include <QXmlStreamReader>

namespace {

bool WellFormed(const QString& body)
{
    QXmlStreamReader r(body);
    while (!r.atEnd()) r.readNext();
    return !r.hasError();
}

bool HasControl(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || c.isSurrogate()) return true;
    return false;
}

void CheckReply(const QString& body)
{
    const QByteArray reply = TGX_SysTray::BuildHttpReply(body);
    const QByteArray bytes = body.toUtf8();
    FUZZ_CHECK(reply.endsWith("\r\n\r\n" + bytes + "\r\n"));
    FUZZ_CHECK(reply.contains("\r\nContent-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n"));
    if (!HasControl(body)) FUZZ_CHECK(WellFormed(body));
}

} // namespace

int Fuzz_app_request(const uint8_t* data, size_t size)
{
    QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lf = line.indexOf('\n');
    if (lf >= 0) line.truncate(lf);
    line.truncate(8 * 1024);
    const QStringList items = TGX_SysTray::ParseAppRequest(QString::fromUtf8(line));
    FUZZ_CHECK(!items.isEmpty());
    const QString button = TGX_SysTray::MapMMKeyToMCEButton(TGX_SysTray::AppRequestValue(items, QStringLiteral("key")));
    FUZZ_CHECK(!button.isEmpty());
    const QList<TGX_SysTray::tAppDisc> discs = TGX_SysTray::DiscsOfReply(items);
    FUZZ_CHECK(discs.size() < items.size());
    CheckReply(TGX_SysTray::SelectOptionBody(discs));
    CheckReply(TGX_SysTray::FailedBody(TGX_SysTray::AppRequestValue(items, QStringLiteral("Rsp"))));
    CheckReply(TGX_SysTray::MyMoviesPongBody());
    CheckReply(TGX_SysTray::EmptyOkBody());
    return 0;
}
