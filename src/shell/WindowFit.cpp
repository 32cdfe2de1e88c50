/*
 * Computes the window's frame from form size, desktop area and scroll bar thickness; the desktop
 * area comes from a replaceable hook or the primary screen.
 */
#include "WindowFit.h"

#include <QGuiApplication>
#include <QScreen>

namespace WindowFit {
namespace {
AreaHook g_area;
}

Placement place(const QSize &form, const QRect &available, int scrollBar)
{
    Placement p;
    if (!available.isValid() || form.isEmpty()) {
        p.frame = QRect(QPoint(0, 0), form);
        return p;
    }
    const int room = available.width();
    const int high = available.height();
    bool across = form.width() > room; // a horizontal scroll bar
    bool down = form.height() > high;  // a vertical one
    // One scroll bar takes room from the other way: twice settles it.
    for (int i = 0; i < 2; ++i) {
        // A 1000x900 form in a 1010x800 area with a 16 pixel bar: down is true, 1016 > 1010 sets
        // across too, and the frame becomes 1010x800.
        if (down && !across)
            across = form.width() + scrollBar > room;
        if (across && !down)
            down = form.height() + scrollBar > high;
    }
    const int width = across ? room : form.width() + (down ? scrollBar : 0);
    const int height = down ? high : form.height() + (across ? scrollBar : 0);
    p.frame = QRect(available.x() + (room - width) / 2, available.y() + (high - height) / 2, width, height);
    p.scrolls = across || down;
    return p;
}

QRect availableArea()
{
    if (g_area) {
        // Calling a copy keeps the running function alive if it replaces the hook through
        // setAreaHook.
        AreaHook hook = g_area;
        return hook();
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void setAreaHook(AreaHook hook) { g_area = std::move(hook); }

} // namespace WindowFit
