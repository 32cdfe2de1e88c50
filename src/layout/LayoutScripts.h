#pragma once
// The scripts that create master spreads, spreads and pages and give each
// page its frame, margins, columns and colour. Pure text builders: the
// walk (SpreadWalk.cpp, PageRecords.cpp, PageFraming.cpp) decides when each
// is written and hands it to the script bridge.
#include "records/LayoutRecords.h"

#include <QString>

namespace LayoutScripts {

// The name every new target document's first master spread has.
extern const QString DefaultMasterName; // "A-Master"
// The page counts InDesign accepts for a spread or a master spread.
extern const int MinSpreadPages; // 1
extern const int MaxSpreadPages; // 10

// The limits InDesign sets on a page's margin settings and size (points);
// the framing brings every value into them.
extern const quint32 MaxColumnCount; // 216
extern const double MaxColumnGutter; // 8640
extern const double MaxMargin;       // 15552
extern const double MinPageSide;     // 1
extern const double MaxPageSide;     // 15552

// A master's name prefix as InDesign takes it: cut to 4 characters; empty
// when there is none to write (InDesign's own default then stays).
QString masterPrefix(const QString &prefix);

// Creates master spread `mp` with `pageCount` pages (brought into 1..10),
// its names and its parent. The first one (mp 0) takes over the target document's "A-Master";
// every later one is added. Names are written as the document holds them,
// escaped for the script literal.
QString masterSpreadScript(int mp, int pageCount, const master &names);

// The document's own page setup, written before any master spread or
// spread is made: facing pages or single pages, and the page size, each
// only when it was read. Empty when nothing was read.
QString pageSetupScript(const pagesetup &setup);

// Creates document spread `sp` with `pageCount` pages (brought into 1..10).
// The first spread (sp 0) reuses the target document's own first spread;
// every later one is added at the end. Every spread is made one that keeps
// its pages (allowPageShuffle false), so that the pages added next to it
// join it and no later change of facing pages lays it out again. A later
// spread is added while facing pages are off (a new spread then has one
// page), and facing pages are set back to the document's own setting
// afterwards (on, when the setting was not read).
QString spreadScript(int sp, int pageCount, const pagesetup &setup = pagesetup());

// Where the previous page of the spread being framed ended; lives for one
// framing call.
struct PagePlacement {
    double previousRight = 0.0; // X: right edge of the previous page
    double previousTop = 0.0;   // Y: top edge of the previous page
    bool masterKey = false;     // the spread key below belongs to a master spread
    int spreadKey = 0;          // K: the spread the previous page belongs to
};

// The framing script of one page: addresses the page on spread (or master
// spread) `spreadKey`, reframes it beside the previous page of the same
// spread, writes its margins and columns and its page colour. Updates the
// placement and stores the column count of 0 as 1 and the first page colour
// as the current one in `page`, as the framing keeps them.
QString pageFramingScript(pageproblockcord &page, int spreadKey, PagePlacement &placement);

} // namespace LayoutScripts
