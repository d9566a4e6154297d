#pragma once
// Helpers of the controller's window tests: answering a modal dialog once it is open, and
// keeping a screenshot to look at.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs Act on the next modal dialog of type T as soon as it is open (polling the event loop).
template <class T>
void WhenModal(std::function<void(T*)> Act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Act] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            Act(d);
        }
    });
    timer->start();
}

// Saves Shot as screenshots/NAME.png beside the test program (or in $TGX_SCREENSHOT_DIR).
inline void KeepWidgetShot(QWidget& Widget, const QString& Name)
{
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR", QCoreApplication::applicationDirPath() + "/screenshots") + "/" + Name + ".png";
    QDir().mkpath(QFileInfo(keep).path());
    Widget.grab().toImage().save(keep);
}
