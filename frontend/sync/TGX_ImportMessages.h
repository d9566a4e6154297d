#pragma once
// The texts of an import on their way from the import thread to the main thread.
#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// How the texts of an import reach the main thread. By default every text, those that came
// within a short while together. With Kind, a text of a kind (>= 0) of which only the latest
// counts waits up to IntervalMs and is replaced by a later one of its kind that comes before
// the next other text; every other text (Kind -1) is handed over at once, after those before it.
struct tImportMessagePace
{
    std::function<int(const QString&)> Kind;
    int IntervalMs = 0;
};

// The texts not handed over yet (any thread). The import thread pushes; a hand-over posted
// to the main thread takes every text that is there when it runs. At most one hand-over of
// each delay is on its way, and with a pace the queue holds at most one text of a kind after
// the last other text, however long the main thread does not come.
class TImportMessageQueue
{
public:
    // How long the texts gather without a pace.
    static constexpr int kBatchMs = 20;

    explicit TImportMessageQueue(tImportMessagePace pace = {});

    // Adds text. Returns the delay in milliseconds of a hand-over the caller must post (0: at
    // once), or -1 when one on its way takes the text. Texts the main thread is done with are
    // moved to spent, so that the pushing thread frees them.
    int Push(const QString& text, std::vector<QString>& spent);
    // The next text for a hand-over posted with the given delay; false when none is left,
    // which ends that hand-over.
    bool Next(int delay, QString& text);
    // A text the main thread is done with.
    void Spent(QString&& text);

private:
    struct Text
    {
        int kind; // -1: a text that is handed over as it is
        QString text;
    };
    tImportMessagePace pace_;
    std::mutex lock_;
    std::deque<Text> texts_;
    // The texts up to here stay as they are: a text of a kind replaces one of its kind only
    // after the last other text.
    size_t fixed_ = 0;
    bool soonPosted_ = false; // a hand-over without delay is on its way
    bool latePosted_ = false; // a delayed hand-over is on its way
    // Texts the main thread is done with. The pushing thread frees them: they come from its
    // heap, and freeing them on the main thread would contend for that heap's lock.
    std::vector<QString> spent_;
};
