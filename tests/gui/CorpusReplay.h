#pragma once
// Corpus captures counted through the statistics intake as the engine hands frames on: the window
// tests fill the network-wide tables and samples without an adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "NetworkIntake.h"
#include "PacketRecord.h"
#include "support/CaptureFrames.h"

namespace gui_test {

// Every frame of the corpus capture `name` into `intake`, as stored records (long frames cut as the
// engine cuts them).
inline void CountCorpusCapture(CNetworkIntake& intake, const char* name)
{
    std::vector<BYTE> record;
    EXPECT_TRUE(test_support::ForEachCaptureFrame(
        std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + name, [&](const pcap_pkthdr& header, const u_char* data) {
            const UINT captured = std::min<UINT>(header.caplen, MAX_INLINE_FRAME_LENGTH);
            record.assign(PACKET_RECORD_HEADER_SIZE + captured + 1, 0);
            PACKET_RECORD h{};
            h.CapturedLength = captured;
            h.WireLength = header.len;
            std::memcpy(record.data(), &h, sizeof(h));
            std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, data, captured);
            intake.OnFrame(reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<UINT>(record.size()));
        }));
}

}  // namespace gui_test
