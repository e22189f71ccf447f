// Whether caps lock, num lock and scroll lock are on, for the status bar's
// indicators. On a display that does not tell, all three read as off.
#pragma once

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    static LockKeyState Query();
};
