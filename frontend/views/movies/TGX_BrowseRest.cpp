#include "frontend/views/movies/TGX_BrowseRest.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/views/common/TGX_PictureCache.h"
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/movies/TGX_TitleScreensVars.h"
#include "frontend/views/movies/TitleListScreen.h"
#include "platform/MemoryRelease.h"
#include "platform/ui/UiImage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace {

// Restarts the countdown on every input event; at its end the memory goes back.
class tRestWatch final : public QObject
{
public:
    tRestWatch()
    {
        timer_.setSingleShot(true);
        timer_.setInterval(kBrowseRestMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A key still being handled (an animation pumps the event loop): later.
            if (ProcessingButton) {
                timer_.start();
                return;
            }
            ReleaseBrowseMemory();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            timer_.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer timer_;
};

} // namespace

void WatchForBrowseRest()
{
    static tRestWatch* watch = nullptr;
    if (watch || !QCoreApplication::instance())
        return;
    watch = new tRestWatch;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

int CoverControlCount()
{
    // An open title list lies over the whole wall: the wall's covers are out of sight then.
    if (const int list = CoversShownWhole(); list > 0)
        return list;
    int wall = 0;
    for (const QPointer<ui::TImage>& c : std::as_const(DVDCovers.Cover))
        wall += c ? 1 : 0;
    return wall;
}

void ReleaseBrowseMemory()
{
    CoverPictureCache().KeepNewest(CoverControlCount() + kRestCoverMargin);
    LetGoOfCoversOutOfSight();
    KeepNextRowsReady();
    ui::ReleaseUnshownCopies();
    ScaleWallNeighboursAhead();
    ReleaseFreeMemoryOfWorkers();
}
