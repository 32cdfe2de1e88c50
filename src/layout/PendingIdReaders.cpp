// TEMPORARY: stand-ins for the id readers until they are merged.
#include "records/ReadRecords.h"

void ReadRecords::ReadBlockOffset(quint16 slot, quint16 length)
{
    Q_UNUSED(slot);
    Q_UNUSED(length);
}

void ReadRecords::ReadMasterBlock(quint16 slot, quint16 length)
{
    Q_UNUSED(slot);
    Q_UNUSED(length);
}
