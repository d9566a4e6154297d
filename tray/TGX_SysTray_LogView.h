#pragma once
// The lines of the log view (Memo1). It keeps at most 29 lines: whenever it holds 30 or
// more, its third line goes, so the two header lines stay and the oldest message after them
// leaves. Lines from other threads are handed to the view's thread and arrive there in the
// order they were written.
#include <QObject>
#include <QStringList>
#include <functional>

namespace TGX_SysTray {

inline constexpr int kViewMaxLines = 29;

class tLogView : public QObject
{
    Q_OBJECT
public:
    // A new last line.
    void AddLine(const QString& Line);
    // Text added to the end of the last line (a new line when the view is empty).
    void AppendToLastLine(const QString& Text);
    QStringList Lines() const { return lines_; }
    // Called on the view's thread after every change.
    std::function<void()> OnChange;

private:
    void Change(const std::function<void()>& edit);
    QStringList lines_;
};

} // namespace TGX_SysTray
