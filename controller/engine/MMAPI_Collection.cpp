#include "controller/engine/MMAPI_Collection.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/TGXME_Vars_Shared.h"

#include <QDomDocument>

bool GetBoxSetCollection(TLogWindow& Memo, const QString& Id)
{
    const QString url = TGXME.BaseURL +
        QStringLiteral("GetCollection&BrowsingInterface=True&ListType=Media&TVSeriesOnDiscsAsDiscs=True&FilterBy=BoxSet&FilterValue=") +
        MMAPIValue(Id) + TGXME.Creds;
    ShowMMAPICall(Memo, url);
    const tMMAPIReply reply = MMAPIRequest(Memo, url, false);
    if (!reply.Ok || reply.Reply.isEmpty()) return false;
    QDomDocument doc;
    if (!LoadMMAPIReply(reply.Reply, doc) || !doc.documentElement().hasAttribute(QStringLiteral("status"))) return false;
    if (MMAPIReplyStatus(doc) == QLatin1String("failed")) {
        ExportLogWrite(Memo, false, QStringLiteral("[ERROR] Bad API Response for GetCollection"), true);
        ExportLogWrite(Memo, true,
            QStringLiteral("[ERROR] Bad API Reponse (\"") + doc.documentElement().text() + QStringLiteral("\") for GetCollection"), false);
        CountEngineError(false);
        return false;
    }
    for (QDomElement e = doc.documentElement().firstChildElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.attribute(QStringLiteral("id")) == Id) return true;
    return false;
}
