#pragma once
// Where the window goes on the desktop. The window is frameless and draws its
// own title bar, so a window placed with its top above the screen cannot be
// dragged back: it is kept inside the desktop's available area (the screen
// less its panels and docks). A form larger than that area is shown in a
// scroll area the size of the area, so every control stays within reach and
// the type keeps the size the user's resolution asks for.
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace WindowFit {

struct Placement {
    QRect frame;          // the window's place and size
    bool scrolls = false; // the form does not fit: it is shown in a scroll area
};

// The place of a window whose form is `form` in `available`: centred, and
// never larger than the area. Where the form does not fit one way, the
// window takes the whole area that way and its form scrolls; a scroll bar
// takes `scrollBar` pixels across, which the other way then needs too. An
// empty area (no screen known) places the form at the origin as it is.
Placement place(const QSize &form, const QRect &available, int scrollBar);

// The area a window may take: the hook's answer where one is set, else the
// primary screen's available geometry.
QRect availableArea();
using AreaHook = std::function<QRect()>;
void setAreaHook(AreaHook hook);

} // namespace WindowFit
