// What raw recovery would salvage but no rebuilt frame asked for: image
// records no frame placed and story records no frame's story was written
// from. They are named in the repair notes (the repair must never lose them
// without a word), with what they hold, so that the user knows to look for
// them in a raw recovery.
#include "reader/ImageExtraction.h"
#include "reader/InputGuard.h"
#include "reader/RawRecoveryText.h"
#include "records/ReadRecords.h"
#include "records/RecordTags.h"

#include <QFile>
#include <QSet>

using namespace RecordTags;

namespace {

// The first words of a text, for a note: at most 60 characters, whole words.
QString firstWords(const QString &text)
{
    const QString flat = text.simplified();
    if (flat.size() <= 60)
        return flat;
    const int cut = flat.lastIndexOf(QLatin1Char(' '), 60);
    return flat.left(cut > 20 ? cut : 60) + QStringLiteral("...");
}

} // namespace

void ReadRecords::NoteImagesNotPlaced()
{
    const QString folder = ImageExtraction::runFolder();
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId != ClassImage || imagesRead.contains(entry.recordId) || seen.contains(entry.recordId))
            continue;
        seen.insert(entry.recordId);
        // What it holds, so that the note says which image it is; data that
        // is no image (raw recovery passes it over too) is no loss.
        const ImageExtraction::Extracted image = ImageExtraction::extract(*this, entry.recordId, folder);
        imagesRead.remove(entry.recordId);
        if (!image.path.isEmpty())
            QFile::remove(image.path);
        if (image.format == ImageExtraction::Format::None)
            continue;
        const QString size = image.width > 0 && image.height > 0
            ? QStringLiteral(", %1 x %2 pixels").arg(image.width).arg(image.height)
            : QString();
        repairNotes.append(QStringLiteral("An image of the document (%1%2) was not placed: no rebuilt frame holds it. "
                                          "Raw Recovery salvages it.")
                               .arg(ImageExtraction::formatName(image.format), size));
    }
}

void ReadRecords::NoteStoriesNotRebuilt()
{
    QSet<quint32> seen;
    for (const RecordIdInfo &entry : qAsConst(recordIdTable)) {
        if (bProsStop)
            return;
        if (entry.classId != ClassStory || storiesWritten.contains(entry.recordId) || seen.contains(entry.recordId))
            continue;
        seen.insert(entry.recordId);
        TakeRecordPiecesOnce(entry.recordId);
        if (recordPieces.isEmpty())
            continue;
        QString text;
        InputGuard::readFromDocument(*this, [&] { text = JoinedStoryText(); });
        if (!RawRecoveryText::worthAPage(text))
            continue;
        repairNotes.append(QStringLiteral("A story of the document that no rebuilt frame holds was not rebuilt: \"%1\" "
                                          "(%2 characters). Raw Recovery salvages it.")
                               .arg(firstWords(text))
                               .arg(text.size()));
    }
}
