#pragma once
// What the readers' synthetic tests share: the test's byte order (every suite
// runs in both), content helpers in that order, scripts recorded instead of
// run, and the process-wide values the readers use, reset before and after
// each test.
#include "reader/DispatcherStats.h"
#include "script/ScriptBridge.h"
#include "run/ReadRecords.h"
#include "support/DocumentBuilder.h"
#include "run/RunReset.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class ByteOrderFixture : public ::testing::TestWithParam<DocumentBuilder::Order> {
protected:
    void SetUp() override
    {
        resetWorkingState();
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
        resetWorkingState();
    }

    // The process-wide values the walk, its handlers and the id-following
    // readers read or set.
    static void resetWorkingState()
    {
        bProsStop = false;
        resetReaderState();
    }

    bool bigEndian() const { return GetParam() == DocumentBuilder::Order::Big; }

    // Content in the test's byte order.
    QByteArray rec(quint32 tag, const QByteArray &payload) const { return b.tagged(tag, payload); }
    QByteArray u16(quint16 v) const { return b.u16(v); }
    QByteArray u32(quint32 v) const { return b.u32(v); }
    QByteArray f64(double v) const { return b.f64(v); }
    static QByteArray zeros(int n) { return QByteArray(n, '\0'); }

    DocumentBuilder b{GetParam()};
    QStringList scripts;
    std::function<void()> onScript; // called after each recorded script
};

// Runs a suite once in each byte order.
#define VK_BOTH_BYTE_ORDERS(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(ByteOrders, Suite,                                                     \
                             ::testing::Values(DocumentBuilder::Order::Little, DocumentBuilder::Order::Big), \
                             [](const ::testing::TestParamInfo<DocumentBuilder::Order> &info) {     \
                                 return info.param == DocumentBuilder::Order::Big ? "BigEndian" : "LittleEndian"; \
                             })
