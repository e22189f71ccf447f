// The splash shown while the program starts: the title picture at (2, 2)
// inside a thin black frame, with a dark grey shadow four pixels wide at its
// right and bottom edges, centred on the screen. It takes no input.
#pragma once

#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    CSplashWnd();

    // Shows the splash and paints it at once.
    void ShowNow();
    // How long the start-up keeps it up before the main window shows:
    // 1500 ms, or MIRELTA_SPLASH_MS milliseconds where tests set it.
    static int WaitMilliseconds();
    // Keeps the splash up for that long while the program answers events
    // other than input.
    static void Wait();

protected:
    void paintEvent(QPaintEvent* event) override;
};
