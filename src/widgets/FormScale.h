#pragma once
// The forms of the window and its dialogs place every widget at a fixed spot
// and size, drawn where a point of type was a pixel (72 dpi, as on the Mac).
// At a user's higher font resolution (QT_FONT_DPI=96, 120) their type comes
// out larger and would be cut off in those places, so a form grows with its
// type: every place, size, icon and picture by the same factor. At 72 dpi
// nothing changes. (In widgets/, below the shell and the update, so that the
// update's dialogs and the shell's share it.)
#include <QSize>

class QPixmap;
class QWidget;

namespace FormScale {

// How much larger than on the form a user's type comes out in w: its font
// resolution over 72 dpi (1 at 72 dpi, and never below 1).
qreal factor(const QWidget *w);

// A length or size of the form as w shows it.
int length(const QWidget *w, int designed);
QSize size(const QWidget *w, const QSize &designed);

// A picture as a form of w shows it.
QPixmap picture(const QWidget *w, const QPixmap &designed);

// Grows top's form by factor(top): top's own size (kept fixed when it is
// fixed), the place and size of every widget that no layout places, the
// icons of buttons, the icon, grid and section sizes of lists and trees,
// and the pictures of labels. Call it once, right after the form is set up
// and sized.
void scale(QWidget *top);

} // namespace FormScale
