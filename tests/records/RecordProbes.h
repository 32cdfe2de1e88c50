#pragma once
// Probe tables of the work records, field by field as the records declare them.
#include "FieldProbe.h"
#include "records/Records.h"

Probes<Paragraphformating> paragraphProbes();
Probes<tableRowColumn> tableProbes();
Probes<TextFrameEffectinfo> effectProbes();
Probes<textframeinfo> frameInfoProbes();
Probes<pageproblockcord> pageProbes();
