#pragma once
// What the exporter's tests share: screenshots kept beside the test program to be looked at.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

// Saves screenshots/NAME.png beside the test program (or in TGX_SCREENSHOT_DIR).
inline void KeepExporterScreenshot(const QImage& shot, const QString& name)
{
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") + "/" + name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    shot.save(keep);
}
