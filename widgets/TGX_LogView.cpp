/*
 * Gathers log changes in pending_, drop_ and clear_, and applies them to the view when the
 * single-shot timer fires. Flush must clear first, then drop old lines, then append, because the
 * gathered lines belong after both removals.
 */
#include "widgets/TGX_LogView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TLogView::TLogView(QPlainTextEdit* View, int MaxLines) : QObject(View), view_(View)
{
    view_->setMaximumBlockCount(MaxLines);
    timer_.setSingleShot(true);
    timer_.setInterval(kLogViewFlushMs);
    connect(&timer_, &QTimer::timeout, this, &TLogView::Flush);
}

void TLogView::Append(const QString& Line)
{
    pending_.append(Line);
    // A running timer is not restarted, so a steady stream of lines cannot keep postponing the
    // flush.
    if (!timer_.isActive()) timer_.start();
}

void TLogView::ReplaceLast(const QStringList& Lines)
{
    // A line still waiting is simply taken back. Otherwise the last line is already in the view
    // and is counted for removal, unless a pending clear will remove it anyway.
    if (!pending_.isEmpty())
        pending_.removeLast();
    else if (!clear_)
        ++drop_;
    pending_.append(Lines);
    if (!timer_.isActive()) timer_.start();
}

void TLogView::SetAll(const QStringList& Lines)
{
    clear_ = true;
    drop_ = 0;
    const int keep = view_->maximumBlockCount();
    pending_ = keep > 0 && Lines.size() > keep ? Lines.mid(Lines.size() - keep) : Lines;
    if (!timer_.isActive()) timer_.start();
}

void TLogView::Clear()
{
    SetAll({});
}

void TLogView::Flush()
{
    timer_.stop();
    if (clear_) {
        view_->clear();
        clear_ = false;
    }
    if (drop_ > 0) {
        QTextCursor c(view_->document());
        // The cursor stays at the end of the text, so each pass removes the line that is last by
        // then.
        c.movePosition(QTextCursor::End);
        for (; drop_ > 0 && view_->document()->blockCount() > 0 && !view_->document()->isEmpty(); --drop_) {
            c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            // The line break before the emptied line goes with it (the first line has none).
            if (!c.atStart()) c.deletePreviousChar();
        }
        drop_ = 0;
    }
    if (!pending_.isEmpty()) {
        const int keep = view_->maximumBlockCount();
        if (keep > 0 && pending_.size() > keep) pending_ = pending_.mid(pending_.size() - keep);
        view_->appendPlainText(pending_.join(QLatin1Char('\n')));
        pending_.clear();
    }
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setValue(bar->maximum());
}
