#pragma once
// The controller's console: the lines its window shows in its log view, or that a
// controller without a window prints on standard output. A line reads
// "[yyyy-mm-dd HH:mm:ss]  " + message.
//
// Any thread may write. Lines reach the sink one at a time, in the order they were written;
// the sink must not block or process UI events (the writers may hold DatabaseLock).
#include "platform/DelphiDateTime.h"

#include <QString>
#include <functional>

using tConsoleSink = std::function<void(const QString& line)>;

// Installs the sink; an empty function restores the default, which prints each line on
// standard output.
void SetConsoleSink(tConsoleSink sink);

// The controller's date-time text: "yyyy-mm-dd HH:mm:ss", the date alone when the value is
// exactly midnight (no fraction at all). Console lines and the sync protocol use it.
QString DateTimeText(TDateTime Value);

// "[" + the current date-time text + "]  " + message.
QString ConsoleText(const QString& message);
// Hands ConsoleText(message) to the sink.
void ConsoleLine(const QString& message);
// An empty line (a separator between connections).
void ConsoleEmptyLine();
