#include "DialogTitle.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace DialogTitle {

const char *const Product = "Velmora Kestrin InDesign Repair";

int width(const QWidget &window)
{
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(window.windowTitle()) + 8 * fm.height();
}

void fit(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace DialogTitle
