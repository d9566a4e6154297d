#pragma once
// The window log of a main window (its Memo1) and the run button, as the export engine sees
// them: model values of the program's core that the windows bind to. The engine runs on the
// main thread and is the only writer; after each line it echoes, it processes pending events
// (Pump), so the window stays alive during a run.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The lines a window log keeps in memory; older ones leave it (the log files keep all).
inline constexpr int kWindowLogLines = 10000;

class TLogWindow : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Appends one line (shown in a monospaced font, so the 115-column banners line up).
    void Add(const QString& Line);
    // Replaces the last line by Lines (a progress line that becomes its result).
    void ReplaceLast(const QStringList& Lines);
    void Clear();
    const QStringList& Lines() const { return lines_; }
    // The lines, written over a long run between the run's other memory, are made again side
    // by side: they are copied into one buffer and let go of, Meanwhile runs (the library made
    // again while theirs is free as well), then they are made from the buffer. The lines stay
    // as they were; nothing is signalled.
    void Repack(const std::function<void()>& Meanwhile);

signals:
    void LineAdded(const QString& Line);
    void LastReplaced(const QStringList& Lines);
    void Cleared();

private:
    QStringList lines_;
};

// A button of a main window that the engine re-captions (the run button: "Export" or "Test"
// after a failed connection check).
class TButtonModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& Caption);

signals:
    void CaptionChanged(const QString& Caption);

private:
    QString caption_;
};
