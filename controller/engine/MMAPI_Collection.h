#pragma once
// The collection listings of the My Movies API that the export engine reads.
#include <QString>

class TLogWindow;

// True when the box-set listing of Id holds an item whose id is Id itself (exact comparison).
// A failed listing logs the collection-list error lines and counts one export error.
bool GetBoxSetCollection(TLogWindow& Memo, const QString& Id);
