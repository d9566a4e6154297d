#pragma once
// Where the tray service's routines write: the log file, and the log view (Memo1), whose
// last line the action engine extends.
#include <QDateTime>
#include <QString>
#include <functional>

struct tTrayOutput
{
    std::function<void(const QString&)> Log;        // one line of the log file
    std::function<void(const QString&)> ViewLine;   // a new line of the log view
    std::function<void(const QString&)> ViewAppend; // text added to the end of the view's last line
    void ToLog(const QString& s) const
    {
        if (Log) Log(s);
    }
    void ToView(const QString& s) const
    {
        if (ViewLine) ViewLine(s);
    }
    void AppendToView(const QString& s) const
    {
        if (ViewAppend) ViewAppend(s);
    }
};

namespace TGX_SysTray {
// The local date and time as the tray's logs show them.
inline QString NowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
} // namespace TGX_SysTray
