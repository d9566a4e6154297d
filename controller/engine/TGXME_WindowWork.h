#pragma once
// Work on a large reply of the My Movies API (reading it, building its document, writing its
// file) that would keep the program's window from answering: on the program's main thread it
// runs on a worker thread of its own while the main thread goes on processing its events, as
// it does while a request waits; anywhere else, and for small work, in place.
//
// Work must touch nothing the events handled meanwhile may change (it reads its own reply and
// builds its own results); an exception it throws is thrown again to the caller.
#include <QtGlobal>

#include <functional>

// The size (bytes or characters of the reply or document) from which work leaves the main thread.
inline constexpr qint64 kWindowWorkSize = qint64(256) << 10;

void RunBesideWindow(qint64 Size, const std::function<void()>& Work);
