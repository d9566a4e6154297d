/*
 * Keeps the lines of a window log in step with its view: each change is made to the list first,
 * trimmed where it grew, and then signalled, while Repack rebuilds the list without a signal.
 */
#include "controller/engine/TGXME_LogWindow.h"

#include <exception>

namespace {
// Nothing is dropped up to 11000 lines; the 11001st removes the oldest 1001 at once and leaves
// 10000.
void KeepNewest(QStringList& Lines)
{
    // Dropped in slices, so that a long run does not move the whole list for every line.
    if (Lines.size() > kWindowLogLines + kWindowLogLines / 10) Lines.remove(0, Lines.size() - kWindowLogLines);
}
} // namespace

void TLogWindow::Add(const QString& Line)
{
    lines_.append(Line);
    KeepNewest(lines_);
    emit LineAdded(Line);
}

void TLogWindow::ReplaceLast(const QStringList& Lines)
{
    if (!lines_.isEmpty()) lines_.removeLast();
    lines_.append(Lines);
    KeepNewest(lines_);
    emit LastReplaced(Lines);
}

void TLogWindow::Clear()
{
    lines_.clear();
    emit Cleared();
}

void TLogWindow::Repack(const std::function<void()>& Meanwhile)
{
    QList<qsizetype> sizes;
    sizes.reserve(lines_.size());
    qsizetype total = 0;
    for (const QString& l : lines_) {
        sizes.append(l.size());
        total += l.size();
    }
    QString all;
    all.reserve(total);
    for (const QString& l : lines_) all.append(l);
    // Assigning a new list also frees the old array, which clear() may keep; until the rebuild
    // below, Lines() is empty.
    lines_ = QStringList();
    std::exception_ptr fault;
    try {
        if (Meanwhile) Meanwhile();
    } catch (...) {
        // Held back so that the lines are restored before the caller sees the exception.
        fault = std::current_exception();
    }
    lines_.reserve(sizes.size());
    qsizetype at = 0;
    for (const qsizetype n : sizes) {
        lines_.append(QString(all.constData() + at, n));
        at += n;
    }
    if (fault) std::rethrow_exception(fault);
}

void TButtonModel::SetCaption(const QString& Caption)
{
    if (caption_ == Caption) return;
    caption_ = Caption;
    emit CaptionChanged(caption_);
}
