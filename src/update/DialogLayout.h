#pragma once
// The layout of the About and Order dialogs. Their forms place each label at
// a fixed spot and width, made for the Mac's Lucida Grande; in another font
// or size a text would be cut off, and the link labels of one row would run
// into each other. So the forms' widgets are put into layouts that give
// each its whole text: the picture and the title centred, then sections of
// caption/value rows, the links side by side (two to a row), and the OK
// button centred below. A row whose value is empty is left out rather than
// shown as an empty field. The dialog keeps at least the size its form gives
// it, so that it never comes out smaller than the form was laid out for.
#include <QSize>
#include <QStringList>

class QDialog;

namespace DialogLayout {

// One line of the dialog, top to bottom, by the objectNames of its widgets:
// a centred widget (value empty, `centred`), a full-width text (value empty),
// or a caption with its value.
struct Line {
    const char *caption;
    const char *value = nullptr;
    bool centred = false;
};

// Lays the dialog's widgets out as `lines`, then the link labels (two to a
// row) and the button, centred; fixes the dialog's size at least at
// `designed`, the size of the dialog's form.
void arrange(QDialog *dialog, const QList<Line> &lines, const QStringList &links, const char *button,
             const QSize &designed);

// Whether a value label shows nothing (blank, or only the ": " before a value).
bool emptyValue(const QString &text);

} // namespace DialogLayout
