#pragma once
// The screen's sleep time-out: the app keeps the display on while it is in front, since a player may
// listen to a song or read the keyboard for a long time without touching it.

namespace platform::screen {

// Switches the display's sleep and screen saver off for as long as the app runs (a window that is not
// open yet inherits it when it opens).
void KeepAwake();
bool kept_awake();

}
