#pragma once
// Where the program's windows go on the desktop. The main window is frameless
// and draws its own title bar, so a window placed with its top above the
// screen cannot be dragged back: it is kept inside the desktop's available
// area (the screen less its panels and docks). A form larger than that area
// is shown in a scroll area the size of the area, so every control stays
// within reach and the type keeps the size the user's resolution asks for.
// The dialogs (the shell's and the update's alike, hence in widgets/, below
// both) keep their buttons in view and scroll the rest of their form.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>

class QDialog;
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

// The room the desktop's frame of a dialog takes around its form: its title
// bar above, its borders at the sides and below (what a window manager
// draws is not known before the dialog is shown; this is as much as
// common ones take).
QMargins frameAllowance();

// Fits a dialog whose form has its final size into the available area, its
// frame included. A dialog that fits is left as it is. One that does not
// keeps the row of push buttons at the foot of its form (the lowest push
// button and those beside it) in a band along its foot, always in view, and
// shows the rest of its form in a scroll area above the band; it takes the
// area's size where it needs it and is centred in the area. Its widgets keep
// their places on the form, so a form that places a widget later places it
// as before. Whether the form scrolls.
bool fitDialog(QDialog *dialog);

} // namespace WindowFit
