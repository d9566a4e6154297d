#pragma once
// The home controller's scenes: the run-scene request, the scene list and the firing rule.
#include <QList>
#include <QString>

struct tScene
{
    QString Name;
    QString ID;
    bool operator==(const tScene&) const = default;
};

// The controller's port: the per-user registry value "MiCasaVerdePort", 3480 by default.
QString MiCasaVerdePort();
QString RunSceneURL(const QString& Controller, const QString& SceneNum);
QString SceneListURL(const QString& Controller);
// Runs the scene on the given controller: True when the request succeeded (Body := the
// answer). Quiet requests report no box; their fault goes to Fault ("<class>: <message>").
bool RunScene(const QString& Controller, const QString& SceneNum, QString& Body, bool Quiet, QString* Fault = nullptr);
// Runs the scene on the controller of the settings.
bool EventHandler_MiCasaVerde(const QString& SceneNum);
// The same for the program's end and the power actions: a failure goes to the error log.
bool EventHandler_MiCasaVerdeQuiet(const QString& SceneNum);
// The scenes of a scene-list answer in document order ("No Action" not included); an answer
// that is no readable XML, or has a document type declaration, gives none.
QList<tScene> ParseSceneList(const QString& Xml);
// The scene list of a controller, beginning with {"No Action", "-1"}.
QList<tScene> RequestSceneList(const QString& Controller);
// Whether an event's stored scene text fires: an integer above 0.
bool SceneFires(const QString& SceneText);
