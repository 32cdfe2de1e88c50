// TEMPORARY: stand-ins for the handlers of the content-id and id-list records
// until the id readers land. They read nothing; the walk steps over each
// record by its size.
#include "reader/BlockWalk.h"
#include "records/ReadRecords.h"

void ReadRecords::ReadChildIdsRecord(BlockWalk &) {}
void ReadRecords::ReadGroupItemIdsRecord(BlockWalk &) {}
void ReadRecords::ReadIdList8CBCRecord(BlockWalk &) {}
void ReadRecords::ReadContentIdRecord(BlockWalk &) {}
void ReadRecords::ReadFlag251BRecord(BlockWalk &) {}
void ReadRecords::ReadLinkPathRecord(BlockWalk &) {}
void ReadRecords::ReadRef02ABRecord(BlockWalk &) {}
void ReadRecords::ReadSharedReferenceRecord(BlockWalk &) {}
void ReadRecords::ReadImageInBoxIdsRecord(BlockWalk &) {}
void ReadRecords::ReadIdList0223Record(BlockWalk &) {}
void ReadRecords::ReadIdChainRecord(BlockWalk &) {}
void ReadRecords::ReadRef170DRecord(BlockWalk &) {}
void ReadRecords::ReadImageIdRecord(BlockWalk &) {}
