#pragma once
// Synthetic documents of book length, built with the document builder: each
// story (20,000 to 60,000 characters, or as many as asked) stored as long
// stories are (a text chain of 5 to 15 records of every shape, a text-length
// chain and an anchored-object chain, each with its list), each in a frame
// on a page of its own, with character runs and two tables anchored in its
// text, one after its middle. Used by book-builder and the benchmarks that
// grow a book.
#include "support/DocumentBuilder.h"

#include <QByteArray>

namespace BookDocument {

// A book of `stories` stories of `characters` characters each (0: five to
// seven stories, of lengths drawn from the seed).
QByteArray book(DocumentBuilder::Order order, quint32 seed, int stories = 0, int characters = 0);

// One story in one frame holding `tables` one-cell tables, each anchored in
// its text after a few words, each cell a line of text, stored as the book's
// stories are (text, text-length and anchored-object chains, forty tables a
// record).
QByteArray storyOfTables(DocumentBuilder::Order order, int tables);

// One story threaded through `frames` (up to 360) page-sized text frames, one
// a page and each page a spread of its own, stored as documents store a thread (each
// frame's text-frame record names the story's record, whose thread list
// names the frames in order), with as much text as the frames hold.
QByteArray threadedStory(DocumentBuilder::Order order, quint32 seed, int frames);

// `stories` short stories of one frame each, eight frames a page, whose
// frames' story records name no story object to go on to: no frame's walk
// reaches its story, though the story record and the list of its text both
// name its story object.
QByteArray unreachedStories(DocumentBuilder::Order order, int stories);
// The same with `frames` frames threaded in each story and a text of
// `paragraphs` paragraphs.
QByteArray unreachedThreads(DocumentBuilder::Order order, int stories, int frames, int paragraphs);

// `threads` short stories each threaded through two frames, eight frames a
// page, the first frame of each thread lost (its frame record zeroed in
// place): each story starts in the second frame of its thread.
QByteArray threadsWithoutHead(DocumentBuilder::Order order, int threads);

} // namespace BookDocument
