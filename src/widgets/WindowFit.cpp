#include "widgets/WindowFit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <QHash>

#include <algorithm>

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
        AreaHook hook = g_area;
        return hook();
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void setAreaHook(AreaHook hook) { g_area = std::move(hook); }

QMargins frameAllowance() { return QMargins(4, 32, 4, 4); }

namespace {

// The row of push buttons at the foot of the form: the lowest one (shown or
// not: a dialog may show its OK only at its end) and every one whose height
// overlaps it. In the dialog's own places.
QList<QPushButton *> footButtons(QDialog *dialog, QHash<QPushButton *, QRect> *places)
{
    QList<QPushButton *> all;
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->window() != dialog)
            continue;
        places->insert(b, QRect(b->mapTo(dialog, QPoint(0, 0)), b->size()));
        all << b;
    }
    QPushButton *lowest = nullptr;
    for (QPushButton *b : all)
        if (!lowest || places->value(b).bottom() > places->value(lowest).bottom())
            lowest = b;
    QList<QPushButton *> row;
    if (!lowest)
        return row;
    const QRect foot = places->value(lowest);
    for (QPushButton *b : all) {
        const QRect r = places->value(b);
        if (r.bottom() >= foot.top() && r.top() <= foot.bottom())
            row << b;
    }
    return row;
}

} // namespace

bool fitDialog(QDialog *dialog)
{
    const QRect area = availableArea();
    if (!dialog || !area.isValid())
        return false;
    const QMargins frame = frameAllowance();
    const QRect room = area.marginsRemoved(frame);
    const QSize form = dialog->size();
    if (form.width() <= room.width() && form.height() <= room.height())
        return false;
    // A form that a layout places is taken as it is laid out at its size:
    // its widgets keep those places on the page that scrolls.
    if (QLayout *layout = dialog->layout()) {
        layout->invalidate(); // laid out anew at the size it has now
        layout->activate();
        delete layout;
    }

    QHash<QPushButton *, QRect> places;
    const QList<QPushButton *> kept = footButtons(dialog, &places);
    const int gap = 6;
    int bandTop = form.height();
    for (QPushButton *b : kept)
        bandTop = std::min(bandTop, places.value(b).top() - gap);
    bandTop = std::max(0, bandTop);
    const int band = form.height() - bandTop;

    // The band first, so that the buttons leave the form before it moves.
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("buttonBand"));
    int left = form.width();
    int right = 0;
    for (QPushButton *b : kept) {
        left = std::min(left, places.value(b).left());
        right = std::max(right, places.value(b).right() + 1);
    }
    for (QPushButton *b : kept) {
        const bool hidden = b->isHidden();
        b->setParent(footer);
        b->move(places.value(b).topLeft() - QPoint(0, bandTop));
        b->setVisible(!hidden);
    }

    // The rest of the form on one page, each widget where the form puts it;
    // the page as high as its lowest widget needs, the band's room spared
    // where nothing else lies there.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("bodyPage"));
    int bottom = bandTop;
    const QList<QWidget *> parts = dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : parts) {
        if (w->isWindow() || w == footer)
            continue;
        bottom = std::max(bottom, w->geometry().bottom() + 1);
        const bool hidden = w->isHidden();
        w->setParent(page);
        w->setVisible(!hidden);
    }
    page->setFixedSize(form.width(), std::min(bottom, form.height()));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bodyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll, 1);
    column->addWidget(footer);

    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog);
    const Placement body = place(page->size(), QRect(0, 0, room.width(), std::max(1, room.height() - band)), bar);
    const int width = std::min(room.width(), std::max(body.frame.width(), right - left + 2 * gap));
    const int height = std::min(room.height(), body.frame.height() + band);
    footer->setFixedSize(width, band);
    // The buttons keep their places where the band is as wide as the form;
    // in a narrower one they move left together until the last fits, and
    // where the row is wider than the band they stand side by side, each as
    // narrow as its share of the band (never narrower than its text needs).
    const int shift = std::max(0, right + gap - width);
    const int moved = std::min(shift, std::max(0, left - gap));
    if (right - left + 2 * gap <= width) {
        for (QPushButton *b : kept)
            b->move(b->pos() - QPoint(moved, 0));
    } else {
        QList<QPushButton *> row = kept;
        std::sort(row.begin(), row.end(), [&](QPushButton *a, QPushButton *b) { return places.value(a).x() < places.value(b).x(); });
        const int n = int(row.size());
        const int share = (width - (n + 1) * gap) / std::max(1, n);
        int x = gap;
        for (QPushButton *b : row) {
            const int w = std::min(b->width(), std::max(share, b->sizeHint().width()));
            b->setGeometry(x, b->y(), w, b->height());
            x += w + gap;
        }
    }
    dialog->setFixedSize(width, height);
    // (A window's place is its frame's.)
    dialog->move(area.x() + (room.width() - width) / 2, area.y() + (room.height() - height) / 2);
    return true;
}

} // namespace WindowFit
