#pragma once
// A capture document ready to be filled from a file, with an engine that counts its frames, and the
// helpers that read a document's stored frames back for comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureFileLoader.h"
#include "CaptureFilterProfiles.h"
#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "support/TempFolder.h"

namespace capture_files_test {

using test_support::TempFolder;

// One engine for every document of the tests: it is never started, its counting steps keep no state.
inline CCaptureEngine& SharedEngine()
{
    static CCaptureEngine* engine = new CCaptureEngine;
    return *engine;
}

class FileDocument {
public:
    FileDocument()
    {
        CAPTURE_DOCUMENT_CONTEXT context;
        context.Engine = &SharedEngine();
        context.CaptureProfiles = &m_Profiles;
        m_Document = std::make_unique<CCaptureDocument>(context);
        EXPECT_TRUE(m_Document->InitCaptureDocument());
    }
    CCaptureDocument& Get() { return *m_Document; }
    CCaptureDocument* operator->() { return m_Document.get(); }
    CAPTURE_LOAD_RESULT Load(const std::string& path, const CAPTURE_LOAD_OPTIONS& options = {})
    {
        return LoadCaptureFile(*m_Document, path.c_str(), options);
    }

private:
    CCaptureFilterProfiles m_Profiles;
    std::unique_ptr<CCaptureDocument> m_Document;
};

// A stored frame as the views see it: time, lengths and every captured byte (from the out-of-line
// copy for a long frame).
struct StoredFrame {
    ULONGLONG Timestamp = 0;
    DWORD CapturedLength = 0;
    DWORD WireLength = 0;
    std::vector<BYTE> Bytes;
    bool operator==(const StoredFrame&) const = default;
};

inline std::vector<StoredFrame> StoredFrames(CCaptureDocument& document)
{
    std::vector<StoredFrame> frames;
    CPacketArray& store = document.GetPacketStore();
    DWORD count = 0;
    store.GetInfo(&count);
    std::vector<BYTE> buffer(MAX_PACKET_RECORD_SIZE + 8);
    for (DWORD i = 0; i < count; ++i) {
        const LONG got = store.Get(static_cast<LONG>(i), buffer.data(), MAX_PACKET_RECORD_SIZE);
        EXPECT_GE(got, static_cast<LONG>(PACKET_RECORD_OVERHEAD)) << i;
        if (got < static_cast<LONG>(PACKET_RECORD_OVERHEAD))
            break;
        const auto* record = reinterpret_cast<const PACKET_RECORD*>(buffer.data());
        StoredFrame frame;
        frame.Timestamp = record->Timestamp;
        frame.CapturedLength = record->CapturedLength;
        frame.WireLength = record->WireLength;
        if (record->FrameCopy != 0) {
            DWORD length = 0;
            const BYTE* data = CFrameCopyTable::Instance().Data(record->FrameCopy, &length);
            EXPECT_EQ(length, record->CapturedLength);
            EXPECT_EQ(std::memcmp(data, record->InlineFrame(), MAX_INLINE_FRAME_LENGTH), 0)
                << "a long frame's first bytes are kept in the record too";
            frame.Bytes.assign(data, data + length);
        } else {
            frame.Bytes.assign(record->InlineFrame(), record->InlineFrame() + record->CapturedLength);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

inline std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::vector<BYTE> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    BYTE chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    std::fclose(file);
}

}  // namespace capture_files_test
