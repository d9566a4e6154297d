#include "controller/engine/TGXME_LogWindow.h"

namespace {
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

void TButtonModel::SetCaption(const QString& Caption)
{
    if (caption_ == Caption) return;
    caption_ = Caption;
    emit CaptionChanged(caption_);
}
