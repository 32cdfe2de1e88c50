// The document's own page setup: facing pages or single pages, and the page
// size, read from the page-setup entry of the document-preferences record
// (the record of ScreenModeId) before any spread is made. The entry is read
// with the rest of that record (DocumentRecords.cpp), where its layout is
// described; this is also where a record's content is read whole, for that
// record and the document root record alike.
#include "reader/BlockAccess.h"
#include "reader/IdChainsBlockContent.h"
#include "reader/RecordBytes.h"
#include "layout/LayoutWalk.h"
#include "rebuild/DocumentRebuild.h"

QByteArray DocumentRebuild::ReadRecordContent(quint32 id)
{
    // The whole content, in whatever shape the record is stored; the input
    // that was current is the current one again afterwards, at its position.
    if (!device)
        return QByteArray();
    return RecordBytes::read(*this, id).bytes();
}

void DocumentRebuild::ReadPageSetup()
{
    documentPageSetup = ReadDocumentPreferences().pageSetup;
}
