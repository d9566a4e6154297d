#pragma once
// The reports the form writes when it closes.

// The out-of-sync titles report and the albums-by-album-artist report: every title listed
// (the view's filters reset first), then the albums sorted by album artist.
void OutofSyncTitlesReport();
