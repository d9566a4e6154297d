#pragma once
// The library syncs run on the main form: its status labels, its timers and the sync error
// prompts (the syncs themselves live in frontend/sync).
class TForm1;

// The stand-alone movie sync (the sync chooser, the hot key and the automatic scan of the
// first show call this one entry point). Nothing happens while a sync runs.
void SyncMovies(TForm1& Form);
// The music library sync (sync chooser in music mode, Alt+S outside movie mode); refused while
// a music sync or an album-art run is going.
void SyncMusic(TForm1& Form);
