/*
 * Passes each edit of the lines through Change, which runs it on the object's own thread, trims
 * the list and then notifies.
 */
#include "tray/TGX_SysTray_LogView.h"

#include <QMetaObject>
#include <QThread>

namespace TGX_SysTray {

void tLogView::Change(const std::function<void()>& edit)
{
    if (QThread::currentThread() != thread()) {
        // The edit is copied into the queued call, because the caller's own may be gone when it
        // runs.
        QMetaObject::invokeMethod(
            this, [this, edit] { Change(edit); }, Qt::QueuedConnection);
        return;
    }
    edit();
    // Memo1Change: from 30 lines on, the third line goes.
    while (lines_.size() > kViewMaxLines) lines_.removeAt(2);
    if (OnChange) OnChange();
}

void tLogView::AddLine(const QString& Line)
{
    Change([this, Line] { lines_.append(Line); });
}

void tLogView::AppendToLastLine(const QString& Text)
{
    // Emptiness is tested when the edit runs, after lines queued earlier.
    Change([this, Text] {
        if (lines_.isEmpty())
            lines_.append(Text);
        else
            lines_.last() += Text;
    });
}

} // namespace TGX_SysTray
