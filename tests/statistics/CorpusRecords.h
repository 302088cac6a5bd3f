#pragma once
// The Ethernet frames of a capture file as the receive path's records (header, frame bytes and the
// trailing byte), each with a timestamp of its own.
#include <pcap/pcap.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PacketRecord.h"

namespace statistics_test {

inline std::vector<std::vector<BYTE>> ReadRecords(const std::string& path)
{
    std::vector<std::vector<BYTE>> records;
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* pcap = pcap_open_offline(path.c_str(), error);
    if (pcap == nullptr)
        return records;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    ULONGLONG sequence = 0;
    while (pcap_next_ex(pcap, &header, &data) == 1) {
        if (pcap_datalink(pcap) != DLT_EN10MB)
            break;
        const UINT captured = std::min<UINT>(header->caplen, MAX_INLINE_FRAME_LENGTH);
        std::vector<BYTE> record(PACKET_RECORD_HEADER_SIZE + captured + 1, 0);
        PACKET_RECORD h{};
        h.CapturedLength = captured;
        h.WireLength = header->len;
        h.Timestamp = (static_cast<ULONGLONG>(header->ts.tv_sec) + 11644473600ULL) * 10000000ULL +
                      static_cast<ULONGLONG>(header->ts.tv_usec) * 10 + sequence++;
        std::memcpy(record.data(), &h, sizeof(h));
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, data, captured);
        records.push_back(std::move(record));
    }
    pcap_close(pcap);
    return records;
}

}  // namespace statistics_test
