#pragma once
// The text of the stand-in's page images: each story flows through its
// frames in thread order (and through each frame's columns), paragraph
// after paragraph, each character run in its own size, weight, slant,
// capitalisation and colour as far as this machine's fonts allow, and a
// table as a ruled grid with its cells' texts. What fits in no frame is
// overset, as in InDesign, and not drawn.
//
// Input (JSON, by story key): { "frames": [ { "width", "height" (the text
// area, points), "columns", "gutter", "page": the name of its page } ],
//   "blocks": [ paragraph | { "table": table } ] }
// paragraph: { "runs": [ run ], "align": "left" | "center" | "right" | "justify",
//              "left", "right", "first" (indents), "before", "after" (spacing) }
// run: { "text", "pointSize", "font": family, "style": e.g. "Bold Italic",
//        "caps": "" | "all" | "small", "position": "" | "super" | "sub",
//        "underline", "strike", "color": [r, g, b] }; U+0018 in a run's text is
//        the auto page number: the page name of the frame the paragraph
//        begins in.
// table: { "columnWidths": [pt or null], "rowHeights": [pt or null],
//          "cells": [ { "row", "column", "rows", "columns", "paragraphs": [ paragraph ] } ] }
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace StandIn {
namespace PageRenderer {

class StoryFlows {
public:
    explicit StoryFlows(const QJsonObject &stories);
    ~StoryFlows();
    StoryFlows(const StoryFlows &) = delete;
    StoryFlows &operator=(const StoryFlows &) = delete;

    // Draws what frame `frame` of story `key` holds, its text area's
    // top-left corner at origin. A story is laid out once, when one of
    // its frames is first drawn.
    void drawFrame(QPainter &p, const QString &key, int frame, const QPointF &origin);

    struct Flow;

private:
    Flow &flowOf(const QString &key);
    QJsonObject m_stories;
    QStringList m_families; // this machine's font families
    QHash<QString, std::shared_ptr<Flow>> m_flows;
};

// Whether the story (one story as StoryFlows takes it) holds more than its
// frames show: what does not fit in them is overset, as the page images lay
// it out.
bool storyOverset(const QJsonObject &story);

// Where a story's text stands, laid out as the page images lay it out: for
// each block laid out, in order, the places where the frame that holds it
// changes, as pairs (at, frame) flattened into one array: `at` a place in
// the paragraph's runs' text joined (a table: a row), `frame` the frame's
// index in the thread, -1 where the rest is overset (a paragraph may be cut
// between its lines). Blocks after the last one listed are overset.
QJsonArray storyPlaces(const QJsonObject &story);
// How many layouts storyPlaces made in this process (what a script's
// questions about where text stands cost).
int storyPlacesLaidOut();

// The same answer for a story whose thread grows, frame after frame, as a
// script that adds frames while the text overflows asks it: each frame
// added lays out only what flows into it, from the block that did not fit
// on; the blocks are handed over as far as they are needed. The caller
// restarts it whenever anything but the thread's end changed.
class OversetCheck {
public:
    enum class Result { Overset, Fits, NeedsBlocks };
    OversetCheck();
    ~OversetCheck();
    OversetCheck(const OversetCheck &) = delete;
    OversetCheck &operator=(const OversetCheck &) = delete;

    void restart();
    // Frames added at the thread's end and blocks after those given so far;
    // moreBlocks: the story holds blocks not given yet.
    Result goOn(const QJsonArray &frames, const QJsonArray &blocks, bool moreBlocks);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace PageRenderer
} // namespace StandIn
