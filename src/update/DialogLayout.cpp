#include "DialogLayout.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

namespace DialogLayout {

bool emptyValue(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char(':')))
        t = t.mid(1).trimmed();
    return t.isEmpty();
}

namespace {

QWidget *child(QDialog *dialog, const char *name)
{
    return name ? dialog->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
}

// A text label takes as much room as its text needs.
void wholeText(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            return;
        label->setMinimumSize(0, 0);
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

} // namespace

void arrange(QDialog *dialog, const QList<Line> &lines, const QStringList &links, const char *button,
             const QSize &designed)
{
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(4);
    QGridLayout *rows = nullptr;
    for (const Line &line : lines) {
        QWidget *caption = child(dialog, line.caption);
        if (!caption)
            continue;
        wholeText(caption);
        if (!line.value) {
            rows = nullptr;
            if (line.centred) {
                // A picture keeps the size the form gives it.
                if (auto *label = qobject_cast<QLabel *>(caption); label && !label->pixmap(Qt::ReturnByValue).isNull())
                    label->setFixedSize(label->size());
                column->addWidget(caption, 0, Qt::AlignHCenter);
            } else {
                if (auto *label = qobject_cast<QLabel *>(caption))
                    label->setWordWrap(true);
                column->addWidget(caption);
            }
            continue;
        }
        auto *value = qobject_cast<QLabel *>(child(dialog, line.value));
        if (!value)
            continue;
        const bool rich = value->textFormat() == Qt::RichText
                          || (value->textFormat() == Qt::AutoText && Qt::mightBeRichText(value->text()));
        const QString shownText = rich
                                      ? QTextDocumentFragment::fromHtml(value->text()).toPlainText()
                                      : value->text();
        if (emptyValue(shownText)) {
            caption->hide();
            value->hide();
            continue;
        }
        if (!rows) {
            rows = new QGridLayout;
            rows->setContentsMargins(10, 0, 0, 0);
            rows->setHorizontalSpacing(16);
            rows->setVerticalSpacing(3);
            rows->setColumnStretch(1, 1);
            column->addLayout(rows);
        }
        wholeText(value);
        const int r = rows->rowCount();
        rows->addWidget(caption, r, 0, Qt::AlignLeft | Qt::AlignTop);
        rows->addWidget(value, r, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    // The links two to a row, each with the whole width of its half.
    auto *linkGrid = new QGridLayout;
    linkGrid->setHorizontalSpacing(16);
    int shown = 0;
    for (const QString &name : links) {
        auto *label = dialog->findChild<QLabel *>(name);
        if (!label)
            continue;
        wholeText(label);
        linkGrid->addWidget(label, shown / 2, shown % 2, Qt::AlignHCenter);
        ++shown;
    }
    if (shown > 0) {
        column->addSpacing(6);
        column->addLayout(linkGrid);
    } else {
        delete linkGrid;
    }
    column->addStretch(1);
    if (QWidget *ok = child(dialog, button)) {
        column->addSpacing(6);
        column->addWidget(ok, 0, Qt::AlignHCenter);
    }
    // Wide enough for every text, then as high as the texts need at that width.
    const int width = std::max(designed.width(), column->totalSizeHint().width());
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    dialog->setFixedSize(width, std::max(designed.height(), height));
}

} // namespace DialogLayout
