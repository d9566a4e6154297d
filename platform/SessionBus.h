#pragma once
// The desktop session's message bus, connected to ahead of its first use.

// Starts the connection to the session bus on a thread of its own and returns at once. The
// toolkit's accessibility bridge connects to that bus as the message loop starts and as the
// first window shows, and waits until the connection is made (with no bus running, until an
// attempt to start one has failed): it then finds it made. The connection is the one the
// bridge would make itself. Call once the application object exists, from the main thread.
void ConnectSessionBusAhead();
