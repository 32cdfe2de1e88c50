#include "records/ReadRecords.h"

// Raw recovery: salvages the text runs and embedded images alone onto new
// pages. OpenFile hands over to it in a raw-recovery run once the target
// document exists.
void ReadRecords::RawRecovery()
{
}
