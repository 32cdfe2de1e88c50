#pragma once
// A reader walking synthetic block content: the content is written in the
// test's byte order by the document builder's content helpers and handed to
// ReadBlocks through an in-memory device. Scripts are recorded, not run.
#include "reader/DispatcherStats.h"
#include "reader/ScriptBridge.h"
#include "records/ReadRecords.h"
#include "support/DocumentBuilder.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

class DispatcherFixture : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    void SetUp() override
    {
        resetWorkingState();
        reader = std::make_unique<ReadRecords>();
        ScriptBridge::setRecorder([this](const QString &script) {
            scripts.append(script);
            if (onScript)
                onScript();
            return true;
        });
    }

    void TearDown() override
    {
        ScriptBridge::setRecorder(nullptr);
        reader.reset();
        resetWorkingState();
    }

    // The process-wide values the walk and its handlers read or set.
    static void resetWorkingState()
    {
        bProsStop = false;
        bBigEndian = false;
        btempFileOpen = false;
        b80Case = false;
        FileSize = 0;
        bImageInBox = false;
        bImgWithButton = false;
        bGroupFrameCount = false;
        bLine = bTriangle = bEllipse = bPolygon = bTempShape = false;
        bRounded = bInverseRounded = bBevel = false;
        bBlankTxtFrame = false;
        bPageProBlock = false;
        bMasterPage = false;
        bForMasterPage = false;
        bFrameHypLink = false;
        bHideTxtFrame = false;
        bGradient = false;
        bTextBlock = false;
        TotalReadLen = 0;
        HideFrame = 0;
        IgnorTextWrap = 0;
        LockedTxtFrame = 0;
        SpreadPageIndex = 0;
        Sp = Mp = tf = 0;
        FrameId = TxtFrameId = 0;
        TextFrameName.clear();
        dTxtFrameTint = dTxtFrameOpacity = dFrameGradientAngle = dLineWeight = 0;
        PageBlockCoord = pageproblockcord();
        frameInfo = textframeinfo();
        objTextFrameEffect = TextFrameEffectinfo();
        ParaFormating = Paragraphformating();
        Dispatcher::resetStats();
    }

    bool bigEndian() const { return GetParam() == DocumentBuilder::Order::Big; }

    QByteArray rec(quint32 tag, const QByteArray &payload) const { return b.tagged(tag, payload); }
    QByteArray u16(quint16 v) const { return b.u16(v); }
    QByteArray u32(quint32 v) const { return b.u32(v); }
    QByteArray f64(double v) const { return b.f64(v); }
    static QByteArray zeros(int n) { return QByteArray(n, '\0'); }

    // Walks content as one block (length defaults to the content's size).
    void walk(const QByteArray &content) { walk(content, quint32(content.size())); }
    void walk(const QByteArray &content, quint32 length)
    {
        auto *buffer = new QBuffer;
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        delete reader->device;
        reader->device = buffer;
        bBigEndian = bigEndian();
        FileSize = content.size();
        reader->ReadBlocks(length);
    }
    qint64 position() const { return reader->device ? reader->device->pos() : -1; }

    DocumentBuilder b{GetParam()};
    std::unique_ptr<ReadRecords> reader;
    QStringList scripts;
    std::function<void()> onScript;
};

#define VK_BOTH_BYTE_ORDERS(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(ByteOrders, Suite,                                                     \
                             ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big), \
                             [](const ::testing::TestParamInfo<DocumentBuilder::Order> &info) {     \
                                 return info.param == DocumentBuilder::Order::Big ? "BigEndian" : "LittleEndian"; \
                             })
