// The passes of the layout driver that need every spread to exist. Their
// writers are built separately; until then each entry point keeps its place
// in the driver's order and writes nothing.
#include "records/ReadRecords.h"

void ReadRecords::WriteTextThreads()
{
}

void ReadRecords::WriteTableOfContents()
{
}

void ReadRecords::WriteAppliedMasters()
{
}

void ReadRecords::ReadSpreadSequence()
{
}

void ReadRecords::WriteSpreadOrder()
{
}

void ReadRecords::WriteLayerOrder()
{
}

void ReadRecords::WriteDocumentPreferences()
{
}

void ReadRecords::WriteFrameEdges()
{
}
