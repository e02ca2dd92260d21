#pragma once
// The hourglass pointer while a routine that can take a while runs; the
// normal pointer comes back on every way out. Does nothing without a GUI
// application (tools and tests without a display)
// and off the GUI thread.

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    // Restores the normal pointer early (idempotent).
    void Release();

private:
    bool m_active = false;
};
