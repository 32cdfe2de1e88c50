#pragma once
// Probe tables of the work records, field by field as the records declare them.
#include "FieldProbe.h"
#include "records/Records.h"

#include <QStringList>

Probes<Paragraphformating> paragraphProbes();
Probes<tableRowColumn> tableProbes();
Probes<TextFrameEffectinfo> effectProbes();
Probes<textframeinfo> frameInfoProbes();
Probes<pageproblockcord> pageProbes();

// The names of the fields of r that do not hold their default.
template <typename R>
QStringList nonDefaultFields(const R &r, const Probes<R> &probes)
{
    QStringList names;
    for (const auto &p : probes)
        if (!p.isDefault(r))
            names << QString::fromLatin1(p.name);
    return names;
}
