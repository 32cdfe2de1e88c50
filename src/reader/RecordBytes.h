#pragma once
// One record's content in memory, read once through the one record lookup
// (RecordContent::read) with one length rule, and taken apart there with
// ByteReader in the document's byte order:
//
//   const RecordBytes c = RecordBytes::read(reader, id, kMaxContent);
//   if (c.found()) ... c.u32(0) ...
//
// The content is at most `cap` bytes (all of it when cap is negative) and
// never reaches past the input: a record whose block claims more than the
// document holds gives what is there. found() says the record was reached,
// even when it gave no bytes; each reader keeps its own rule of what counts
// as found (some ask for bytes too).
//
// Every id is looked up, 0 among them (a damaged index may list it): a
// reader for whom id 0 names no record says so at its call.
#include "reader/ByteReader.h"

#include <QtGlobal>

class DocumentReader;

class RecordBytes : public ByteReader {
public:
    static RecordBytes read(DocumentReader &reader, quint32 id, qint64 cap = -1);

    // The lookup reached the record and its content was read.
    bool found() const { return m_found; }
    // The record is stored in several pieces and its first piece could not
    // be read: its content begins with zeros where that piece stood.
    bool startLost() const { return m_startLost; }

private:
    bool m_found = false;
    bool m_startLost = false;
};
