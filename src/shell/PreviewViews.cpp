#include "PreviewViews.h"

#include "ShellState.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QtMath>

IndesignSpreadThumbnail::IndesignSpreadThumbnail(QWidget *parent) : QListWidget(parent) {}
IndesignSpreadThumbnail::~IndesignSpreadThumbnail() = default;

void IndesignSpreadThumbnail::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !mndWnd)
        return;
    QListWidgetItem *item = itemAt(event->pos());
    if (item)
        QMetaObject::invokeMethod(mndWnd, "onItemSelect", Qt::DirectConnection, Q_ARG(QListWidgetItem *, item));
}

IndesignPreviewClass::IndesignPreviewClass(QWidget *parent) : QGraphicsView(parent) {}
IndesignPreviewClass::~IndesignPreviewClass() = default;

void IndesignPreviewClass::wheelEvent(QWheelEvent *event)
{
    const double factor = qPow(1.2, event->angleDelta().y() / 240.0);
    scale(factor, factor);
    event->accept();
}
