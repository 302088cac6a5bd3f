#pragma once
// The frames of a capture file, one call each, for the tests that run real captures through a step.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>

namespace test_support {

// Calls onFrame(header, bytes) for every frame of the capture at `path`; a failure that says why
// when the file cannot be opened.
template <typename OnFrame>
::testing::AssertionResult ForEachCaptureFrame(const std::string& path, OnFrame onFrame)
{
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* pcap = pcap_open_offline(path.c_str(), error);
    if (pcap == nullptr)
        return ::testing::AssertionFailure() << path << ": " << error;
    pcap_pkthdr* header = nullptr;
    const u_char* bytes = nullptr;
    while (pcap_next_ex(pcap, &header, &bytes) == 1)
        onFrame(*header, bytes);
    pcap_close(pcap);
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
