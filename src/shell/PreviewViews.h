#pragma once
// The two views of the preview page: the thumbnail strip, whose items show
// their page in the large view as the mouse passes over them, and the large
// view, which zooms with the mouse wheel.
#include <QGraphicsView>
#include <QListWidget>

class IndesignSpreadThumbnail : public QListWidget {
    Q_OBJECT
public:
    explicit IndesignSpreadThumbnail(QWidget *parent = nullptr);
    ~IndesignSpreadThumbnail() override;
protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};

class IndesignPreviewClass : public QGraphicsView {
    Q_OBJECT
public:
    explicit IndesignPreviewClass(QWidget *parent = nullptr);
    ~IndesignPreviewClass() override;
protected:
    void wheelEvent(QWheelEvent *event) override;
};
