// Formatting, styles and colours as the document reader calls them. These
// entry points keep the contract their callers rely on until the readers and
// writers behind them are filled in: each returns at once when a stop is
// requested, reads nothing and writes no script.
#include "records/ReadRecords.h"

QString ReadRecords::ReadTOCStyleInfo(int styleId)
{
    Q_UNUSED(styleId);
    return QString(); // empty: the style could not be read
}
