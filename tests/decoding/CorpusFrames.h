#pragma once
// Reading the corpus captures and their reference values for the decoder tests.
#include <map>
#include <string>
#include <vector>

#include "packet/PacketFrames.h"
#include "support/Corpus.h"

namespace transport_test {

using packet_test::Bytes;

// The frames of a little-endian microsecond libpcap file with Ethernet link type.
inline std::vector<Bytes> ReadPcapFrames(const std::string& path)
{
    return test_support::ReadLibpcapEthernetFrames(path);
}

// Reference rows by frame number: column name to value.
using ReferenceRow = std::map<std::string, std::string>;
inline std::map<int, ReferenceRow> ReadReference(const std::string& path)
{
    return test_support::ReadReferenceTable(path);
}

}  // namespace transport_test
