/*
 * Asks the X server for the three lock indicators by name through Xkb; without X11 support, or
 * when Qt runs on another platform, the defaults are returned.
 */
#include "LockKeyState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if MIRELTA_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

LockKeyState LockKeyState::Query()
{
    LockKeyState state;
#if MIRELTA_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return state;
    auto named = [display](const char* name) {
        // True means look up only: a name unknown to the server gives 0 and reads as off.
        const Atom atom = XInternAtom(display, name, True);
        if (atom == 0)
            return false;
        int on = 0;
        return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    state.caps = named("Caps Lock");
    state.num = named("Num Lock");
    state.scroll = named("Scroll Lock");
#endif
    return state;
}
