#include "widgets/FormScale.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPixmap>
#include <QTreeView>
#include <QWidget>

#include <cmath>

namespace FormScale {

namespace {

int scaled(int designed, qreal f) { return int(std::lround(designed * f)); }

QSize scaled(const QSize &designed, qreal f) { return QSize(scaled(designed.width(), f), scaled(designed.height(), f)); }

// Whether a layout of w's parent places w (its place then follows the
// layout, and its size its contents).
bool placedByLayout(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget *>(w)) >= 0;
}

void scaleOne(QWidget *w, qreal f)
{
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setIconSize(scaled(button->iconSize(), f));
    if (auto *list = qobject_cast<QListView *>(w)) {
        list->setIconSize(scaled(list->iconSize(), f));
        if (list->gridSize().isValid())
            list->setGridSize(scaled(list->gridSize(), f));
    }
    if (auto *tree = qobject_cast<QTreeView *>(w)) {
        tree->setIconSize(scaled(tree->iconSize(), f));
        tree->setIndentation(scaled(tree->indentation(), f));
        QHeaderView *header = tree->header();
        header->setMinimumSectionSize(scaled(header->minimumSectionSize(), f));
        header->setDefaultSectionSize(scaled(header->defaultSectionSize(), f));
        for (int c = 0; c < header->count(); ++c)
            header->resizeSection(c, scaled(header->sectionSize(c), f));
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        if (!shown.isNull() && !label->hasScaledContents())
            label->setPixmap(picture(label, shown));
    }
}

} // namespace

qreal factor(const QWidget *w)
{
    const int dpi = w ? w->logicalDpiY() : 72;
    return dpi > 72 ? dpi / 72.0 : 1.0;
}

int length(const QWidget *w, int designed) { return scaled(designed, factor(w)); }

QSize size(const QWidget *w, const QSize &designed) { return scaled(designed, factor(w)); }

QPixmap picture(const QWidget *w, const QPixmap &designed)
{
    const qreal f = factor(w);
    if (f == 1.0 || designed.isNull())
        return designed;
    return designed.scaled(scaled(designed.size(), f), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void scale(QWidget *top)
{
    const qreal f = factor(top);
    if (f == 1.0)
        return;
    for (QWidget *w : top->findChildren<QWidget *>()) {
        // A window of its own (a dialog made with this one as parent) scales
        // its own form.
        if (w->window() != top)
            continue;
        scaleOne(w, f);
        // The place as the form gives it, taken before the limits grow: a
        // larger minimum resizes the widget at once, and its size, read
        // after, would be grown twice.
        const QRect g = w->geometry();
        if (w->minimumSize() != QSize(0, 0))
            w->setMinimumSize(scaled(w->minimumSize(), f));
        const QSize most = w->maximumSize();
        w->setMaximumSize(most.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(most.width(), f),
                          most.height() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(most.height(), f));
        if (!placedByLayout(w))
            w->setGeometry(scaled(g.x(), f), scaled(g.y(), f), scaled(g.width(), f), scaled(g.height(), f));
    }
    scaleOne(top, f);
    if (top->minimumSize() == top->maximumSize())
        top->setFixedSize(scaled(top->size(), f));
    else
        top->resize(scaled(top->size(), f));
}

} // namespace FormScale
