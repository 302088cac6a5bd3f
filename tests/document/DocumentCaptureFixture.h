#pragma once
// A real engine over a fake packet source, capturing into a capture document.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "FrameCopyTable.h"
#include "LocaleFormatter.h"
#include "document/DocumentFrames.h"
#include "document/DocumentTestSupport.h"
#include "engine/EngineFakes.h"

namespace document_test {

inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

// A UDP frame from host `host` (its last address byte) to one server, `size` bytes long.
inline Bytes HostFrame(unsigned host, size_t size = 60)
{
    FrameBuilder b;
    const unsigned data = static_cast<unsigned>(size - 42);
    b.Raw({0x02, 0, 0, 0, 0, 0x01}).Raw({0x02, 0, 0, 0, static_cast<BYTE>(host >> 8), static_cast<BYTE>(host)});
    b.U16(0x0800).U8(0x45).U8(0).U16(28 + data).U16(0).U16(0).U8(64).U8(17).U16(0);
    b.Raw({10, 0, static_cast<BYTE>(host >> 8), static_cast<BYTE>(host), 10, 9, 9, 9});
    b.U16(5000).U16(53).U16(8 + data).U16(0).Fill(data, 0x5A);
    return b.Get();
}

class DocumentCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_CopiesBefore = CFrameCopyTable::Instance().LiveCopies();
        m_Engine.SetPacketSourceFactory([this] {
            auto source = std::make_unique<CFakePacketSource>();
            m_Source = source.get();
            return std::unique_ptr<IPacketSource>(std::move(source));
        });
        m_Engine.SetCapabilityReader([](ULONGLONG* effective) {
            *effective = ~0ULL;
            return TRUE;
        });
        std::string error;
        ASSERT_TRUE(m_Engine.OpenAdapter("fake0", error, FALSE)) << error;
        ASSERT_TRUE(m_Engine.StartEngine(FALSE));
        for (DWORD& flag : m_Profile.ProtocolFlags)
            flag = 1;
        m_Profile.Buffer.Mode = 1;
        m_Profile.Buffer.SizeKB = 16 * 1024;
        m_Profile.PayloadStoreCapacity = 100;
    }
    void TearDown() override
    {
        m_Engine.StopCapture();
        m_Document.OnStopCapture();
        m_Document.CloseDocument();
        m_Engine.CloseAdapter();
        EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), m_CopiesBefore);
    }

    void Start()
    {
        ASSERT_TRUE(m_Document.InitCaptureDocument());
        m_Document.SetCaptureProfile(&m_Profile);
        ASSERT_TRUE(m_Document.PrepareCapture()) << m_Engine.GetCaptureError();
    }
    void Send(ULONGLONG sequence, const Bytes& frame)
    {
        const DWORD size = static_cast<DWORD>(frame.size());
        m_Source->Queue(FAKE_FRAME{sequence, size, size, frame});
    }
    ULONGLONG Stored() { return m_Document.GetPacketStore().GetCount(); }
    // Frames the document's protocol table has counted.
    double ProtocolFrames()
    {
        CSingleLock guard(m_Document.GetLock());
        CQueueArray& table = m_Document.GetProtocolTable();
        table.Lock();
        double frames = 0;
        for (DWORD i = 0; i < table.GetCount(); ++i)
            frames += static_cast<const PROTOCOL_STATISTICS*>(table.LockedRecordAt(static_cast<LONG>(i)))->Total.Packets;
        table.Unlock();
        return frames;
    }
    void Reset()
    {
        m_Document.LockForReset();
        m_Document.ResetCapture();
        m_Document.UnlockAfterReset();
    }

    size_t m_CopiesBefore = 0;
    CCaptureEngine m_Engine;
    CFakePacketSource* m_Source = nullptr;
    CAPTURE_FILTER_PROFILE m_Profile{};
    CLocaleFormatter m_Formatter{"C"};
    MessageLog m_Main;
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{&m_Engine, nullptr, &m_Formatter, &m_Main}};
};

}  // namespace document_test
