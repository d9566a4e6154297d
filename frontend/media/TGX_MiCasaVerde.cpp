/*
 * Builds the requests for a home controller, sends them over HTTP and turns the scene-list answer
 * into tScene entries. Both event handlers go through RunScene with the controller stored in
 * Settings: the plain one leaves reporting to GetURL, the quiet one collects the fault and appends
 * it to a log file. The port is read again for each URL, so a changed registry value holds from
 * the next request on.
 */
#include "frontend/media/TGX_MiCasaVerde.h"

#include "frontend/data/TGX_Settings.h"
#include "platform/Network.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Registry.h"

#include <QXmlStreamReader>

QString MiCasaVerdePort()
{
    try {
        bool ok = false;
        // Text that is empty or no number leaves ok false and ends at the default below, as do 0
        // and 65536.
        const int port = ReadTGXRegStr(QString(), QStringLiteral("MiCasaVerdePort")).trimmed().toInt(&ok);
        if (ok && port > 0 && port < 65536)
            return QString::number(port);
    } catch (const std::exception&) {
    }
    return QStringLiteral("3480");
}

QString RunSceneURL(const QString& Controller, const QString& SceneNum)
{
    return QStringLiteral("http://") + Controller + QLatin1Char(':') + MiCasaVerdePort() +
        QStringLiteral("/data_request?id=action&serviceId=urn:micasaverde-com:serviceId:HomeAutomationGateway1"
                       "&action=RunScene&SceneNum=") +
        SceneNum;
}

QString SceneListURL(const QString& Controller)
{
    return QStringLiteral("http://") + Controller + QLatin1Char(':') + MiCasaVerdePort() +
        QStringLiteral("/data_request?id=sdata&output_format=xml");
}

bool RunScene(const QString& Controller, const QString& SceneNum, QString& Body, bool Quiet, QString* Fault)
{
    try {
        const QString url = RunSceneURL(Controller, SceneNum);
        if (!Quiet)
            return GetURL(url, Body);
        QString cls, msg;
        if (GetURLQuiet(url, Body, cls, msg))
            return true;
        if (Fault)
            *Fault = cls + QStringLiteral(": ") + msg;
        return false;
    } catch (const std::exception& e) {
        // An exception carries no class name here, so Fault is the bare message without the
        // "class: " part.
        if (Fault)
            *Fault = QString::fromUtf8(e.what());
        return false;
    }
}

bool EventHandler_MiCasaVerde(const QString& SceneNum)
{
    QString body;
    return RunScene(Settings.EventHandlers.MiCasaVerde.ControllerIPName, SceneNum, body, false);
}

bool EventHandler_MiCasaVerdeQuiet(const QString& SceneNum)
{
    QString body, fault;
    if (RunScene(Settings.EventHandlers.MiCasaVerde.ControllerIPName, SceneNum, body, true, &fault))
        return true;
    AppendString(ErrorLogFile.isEmpty() ? ProgramDir() + QStringLiteral("TGX_ErrorLog.txt") : ErrorLogFile,
        QStringLiteral("[EventHandler_MiCasaVerde] Scene ") + LogSafeText(SceneNum) + QStringLiteral(" not run on ") +
            LogSafeText(Settings.EventHandlers.MiCasaVerde.ControllerIPName) + QStringLiteral(": ") + fault);
    return false;
}

QList<tScene> ParseSceneList(const QString& Xml)
{
    QList<tScene> scenes;
    QXmlStreamReader r(Xml);
    int depth = 0;
    bool inScenes = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD)
            return {};
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            // The root has depth 1, its sections 2 and their entries 3, so in <root><scenes><scene
            // name="Off" id="4"/> the entry is taken at depth 3. The entry's own tag name is not
            // checked; entries of other sections and deeper elements are passed over.
            if (depth == 2 && r.name() == QLatin1String("scenes"))
                inScenes = true;
            else if (depth == 3 && inScenes) {
                const auto a = r.attributes();
                scenes.append({a.value(QLatin1String("name")).toString(), a.value(QLatin1String("id")).toString()});
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // Tested before the decrement, while depth still is that of the element being closed.
            if (depth == 2)
                inScenes = false;
            --depth;
        }
    }
    // An answer cut off halfway may have filled scenes already; the partial list is dropped.
    if (r.hasError())
        return {};
    return scenes;
}

QList<tScene> RequestSceneList(const QString& Controller)
{
    // The ID -1 does not pass SceneFires, so choosing this entry runs nothing. It is the whole
    // result when the controller is empty or the request fails.
    QList<tScene> scenes{{QStringLiteral("No Action"), QStringLiteral("-1")}};
    if (Controller.isEmpty())
        return scenes;
    QString body;
    if (GetURL(SceneListURL(Controller), body))
        scenes += ParseSceneList(body);
    return scenes;
}

bool SceneFires(const QString& SceneText)
{
    bool ok = false;
    const int n = SceneText.trimmed().toInt(&ok);
    return ok && n > 0;
}
