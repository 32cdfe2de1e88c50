#pragma once
// Story records in the test's byte order, read through a built document (both
// byte orders): the story sub-records the reader recognises, and the walk of
// a story record's block as the object loop does it. Scripts are recorded.
#include "reader/IdChainTestFixture.h"

#include "InDesignStandIn.h"
#include "script/ScriptBridge.h"

#include <QVector>
#include <utility>

class StoryFixture : public IdReaderFixture {
protected:
    // The frame the stories are written into.
    void readerMade() override
    {
        TextFrameName = QStringLiteral("Spread2TxtFrame5");
        Sp = 2;
        bTxtFrameBookMark = true;
    }
    void TearDown() override
    {
        if (on) {
            on->reader.anchoredObjects.clear();
            on->reader.ResetStoryRunState();
        }
        IdReaderFixture::TearDown();
    }

    static constexpr quint32 ClassStoryRecord = 0xCA18;

    // --- text runs -----------------------------------------------------------
    QByteArray runHeader(uchar count, uchar type) const
    {
        QByteArray h;
        h.append(char(bigEndian() ? type : count));
        h.append(char(bigEndian() ? count : type));
        return h;
    }
    QByteArray latin1(const QByteArray &text) const { return runHeader(uchar(text.size()), 0x40) + text; }
    QByteArray utf16(const QVector<quint16> &units) const
    {
        QByteArray out = runHeader(uchar(units.size()), 0x80);
        for (quint16 u : units)
            out += u16(u);
        return out;
    }
    // One part: its length (what follows it), its character count, its runs.
    QByteArray part(quint32 chars, const QByteArray &runs) const
    {
        return u32(quint32(runs.size() + 4)) + u32(chars) + runs;
    }

    // --- sub-records -----------------------------------------------------------
    QByteArray storyText(const QList<QByteArray> &parts, quint32 continuation = 0) const
    {
        QByteArray out = u32(0x202) + zeros(4) + u16(quint16(parts.size()));
        for (const QByteArray &p : parts)
            out += p;
        return out + zeros(8) + u32(continuation);
    }
    // Entries: (length, object id); the first gives the main text's length.
    QByteArray textLengths(const QList<std::pair<quint32, quint32>> &entries, quint32 continuation = 0) const
    {
        QByteArray out = u32(0x2A4) + zeros(4) + u16(quint16(entries.size()));
        for (const auto &e : entries)
            out += u32(16) + u32(e.first) + u32(e.second) + zeros(8);
        return out + zeros(8) + u32(continuation);
    }
    // Anchored-object entries: a text length, or an object (kind, id).
    QByteArray lengthEntry(quint32 x) const { return u32(4) + u32(x); }
    QByteArray objectEntry(quint32 kind, quint32 id) const { return u32(14) + zeros(6) + u32(kind) + u32(id); }
    QByteArray anchoredObjects(const QList<QByteArray> &entries, quint32 continuation = 0) const
    {
        QByteArray out = u32(0x209) + zeros(4) + u16(quint16(entries.size()));
        for (const QByteArray &e : entries)
            out += e;
        return out + zeros(8) + u32(continuation);
    }
    QByteArray story(const QByteArray &payload) const { return rec(0x262, payload); }
    // Character runs: each a character count and a style id (0: none).
    QByteArray characterRuns(const QList<std::pair<quint32, quint32>> &runs) const
    {
        QByteArray out = u32(0x203) + zeros(4) + u16(quint16(runs.size()));
        for (const auto &r : runs)
            out += u32(10) + u32(r.first) + u32(r.second) + u16(0);
        return out + zeros(8) + u32(0);
    }

    // --- the stand-in -----------------------------------------------------------
    // A fresh stand-in document holding the frame the stories are written
    // into; every script is recorded and run by the stand-in.
    void startStandIn()
    {
        StandIn::resetAll();
        ASSERT_TRUE(StandIn::runExtendScript(QStringLiteral(
            "var d = app.documents.add(); d.spreads.add(); d.spreads.add();\n"
            "var f = d.spreads.item(2).textFrames.add(); f.name = 'Spread2TxtFrame5';\n")));
        ScriptBridge::setRecorder([this](const QString &s) {
            scripts.append(s);
            return StandIn::runExtendScript(s);
        });
    }

    // --- reading -----------------------------------------------------------------
    // Walks the block of a story record as the object loop does.
    void readRecord(quint32 id)
    {
        ASSERT_TRUE(locate(id));
        reader().ReadInnerBlock(blockinfo.slot, blockinfo.length);
    }
    // Builds the document and walks the blocks of these records in turn.
    void readStory(const QList<quint32> &ids)
    {
        open();
        for (quint32 id : ids)
            readRecord(id);
    }
    // The text of the contents script (the one "myTextFrame.contents" line).
    QString contentsLine(int script = 0) const
    {
        if (script >= scripts.size())
            return QString();
        const QString s = scripts.at(script);
        const int at = s.indexOf(QLatin1String("myTextFrame.contents =\""));
        return at < 0 ? QString() : s.mid(at);
    }
};
