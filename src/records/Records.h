#pragma once
// Every record type the reader collects and the script writers read back.
#include "records/ColourAssignment.h"
#include "records/DocumentRecords.h"
#include "records/FormattingRecord.h"
#include "records/FrameEffectsRecord.h"
#include "records/IndexRecords.h"
#include "records/InteractiveRecords.h"
#include "records/LayoutRecords.h"
#include "records/TableRecord.h"
