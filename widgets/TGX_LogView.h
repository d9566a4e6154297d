#pragma once
// A window's log shown in a plain-text view. A busy run writes hundreds of lines a second:
// the lines are gathered and written to the view a few times a second, with one scroll to the
// end, and the view keeps only the newest lines (the log files keep every line).
#include <QObject>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

// The lines a log view keeps.
inline constexpr int kLogViewLines = 5000;
// How often gathered lines reach the view, in milliseconds.
inline constexpr int kLogViewFlushMs = 250;

class TLogView : public QObject
{
    Q_OBJECT
public:
    explicit TLogView(QPlainTextEdit* View, int MaxLines = kLogViewLines);

    // One line at the end.
    void Append(const QString& Line);
    // The last line replaced by Lines (a progress line that becomes its result).
    void ReplaceLast(const QStringList& Lines);
    // Everything replaced by Lines.
    void SetAll(const QStringList& Lines);
    void Clear();
    // Writes what is gathered now (the timer does this by itself).
    void Flush();
    int Pending() const { return pending_.size(); }

private:
    QPlainTextEdit* view_;
    QStringList pending_;
    // Lines to take off the end of what the view shows before the gathered ones go on.
    int drop_ = 0;
    bool clear_ = false;
    QTimer timer_;
};
