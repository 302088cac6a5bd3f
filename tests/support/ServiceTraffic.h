#pragma once
// Traffic between 500 made-up IPv4 hosts talking to each other's services, as the processing and
// live benchmarks and the engine's memory test feed it: each frame goes between two hosts drawn at
// random; 60 % are TCP from a random ephemeral port (32768-60767) to one of eight services or back,
// 40 % UDP likewise to eight others. Host h has the MAC address 02:7a:00:00:hi:lo and the address
// 10.(h/250+1).(h%250).7. A run replays a pool of 8,192 such frames; the memory test draws every
// frame anew (nearly every TCP frame then opens a connection). Frames are 60 bytes, or 60, 590 and
// 1514 bytes in the ratio 7:4:1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace service_traffic {

constexpr unsigned kHosts = 500;
constexpr unsigned kPoolFrames = 8192;
constexpr size_t kMaxFrameBytes = 1514;
constexpr uint16_t kTcpServices[] = {80, 443, 22, 25, 3389, 8080, 445, 21};
constexpr uint16_t kUdpServices[] = {123, 161, 514, 5060, 1900, 69, 5353, 4789};

enum class Sizes { Minimum, Mix };

inline const char* SizesName(Sizes sizes)
{
    return sizes == Sizes::Minimum ? "60 B" : "mix";
}

inline void HostMac(unsigned host, uint8_t* out)
{
    const uint8_t mac[6] = {0x02, 0x7a, 0, 0, static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
    std::memcpy(out, mac, 6);
}

inline void HostIPv4(unsigned host, uint8_t* out)
{
    const uint8_t ip[4] = {10, static_cast<uint8_t>(host / 250 + 1), static_cast<uint8_t>(host % 250), 7};
    std::memcpy(out, ip, 4);
}

// One step of splitmix64: the draws of frame `index`, the same every time.
inline uint64_t Draw(uint64_t index, uint64_t round)
{
    uint64_t z = index * 0x9E3779B97F4A7C15ULL + round * 0xD1B54A32D192ED03ULL + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Builds frame `index` of the sequence into `frame` (room for kMaxFrameBytes) and returns its length.
inline size_t BuildFrame(uint64_t index, Sizes sizes, uint8_t* frame)
{
    const uint64_t a = Draw(index, 0);
    const uint64_t b = Draw(index, 1);
    const unsigned from = static_cast<unsigned>(a % kHosts);
    const unsigned to = (from + 1 + static_cast<unsigned>((a >> 16) % (kHosts - 1))) % kHosts;
    const bool tcp = (a >> 32) % 10 < 6;
    const bool back = ((a >> 40) & 1) != 0;  // from the service to the ephemeral port
    const unsigned service = static_cast<unsigned>((a >> 41) % 8);
    const auto ephemeral = static_cast<uint16_t>(32768 + (a >> 44) % 28000);
    size_t length = 60;
    if (sizes == Sizes::Mix) {
        const unsigned share = static_cast<unsigned>((b >> 56) % 12);
        length = share < 7 ? 60 : share < 11 ? 590 : 1514;
    }
    const uint16_t serviceport = tcp ? kTcpServices[service] : kUdpServices[service];
    const uint16_t sourcePort = back ? serviceport : ephemeral;
    const uint16_t destinationPort = back ? ephemeral : serviceport;

    std::memset(frame, 0, length);
    HostMac(to, frame);
    HostMac(from, frame + 6);
    frame[12] = 0x08;
    uint8_t* ip = frame + 14;
    const size_t ipLength = length - 14;
    ip[0] = 0x45;
    ip[2] = static_cast<uint8_t>(ipLength >> 8);
    ip[3] = static_cast<uint8_t>(ipLength);
    ip[4] = static_cast<uint8_t>(b >> 8);
    ip[5] = static_cast<uint8_t>(b);
    ip[6] = 0x40;  // don't fragment
    ip[8] = 64;
    ip[9] = tcp ? 6 : 17;
    HostIPv4(from, ip + 12);
    HostIPv4(to, ip + 16);
    uint32_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum += static_cast<uint32_t>(ip[i] << 8 | ip[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    ip[10] = static_cast<uint8_t>(~sum >> 8);
    ip[11] = static_cast<uint8_t>(~sum);
    uint8_t* l4 = ip + 20;
    l4[0] = static_cast<uint8_t>(sourcePort >> 8);
    l4[1] = static_cast<uint8_t>(sourcePort);
    l4[2] = static_cast<uint8_t>(destinationPort >> 8);
    l4[3] = static_cast<uint8_t>(destinationPort);
    if (tcp) {
        const auto seq = static_cast<uint32_t>(b);
        const auto ack = static_cast<uint32_t>(b >> 24);
        for (int i = 0; i < 4; ++i) {
            l4[4 + i] = static_cast<uint8_t>(seq >> (24 - 8 * i));
            l4[8 + i] = static_cast<uint8_t>(ack >> (24 - 8 * i));
        }
        l4[12] = 0x50;
        l4[13] = length > 60 ? 0x18 : 0x10;  // PSH+ACK with data, ACK alone
        l4[14] = 0x20;                      // window 8192
    } else {
        const size_t udpLength = ipLength - 20;
        l4[4] = static_cast<uint8_t>(udpLength >> 8);
        l4[5] = static_cast<uint8_t>(udpLength);
    }
    return length;
}

// The pool a run replays: frames 0 to kPoolFrames - 1 of the sequence.
inline std::vector<std::vector<uint8_t>> Pool(Sizes sizes)
{
    std::vector<std::vector<uint8_t>> pool(kPoolFrames);
    uint8_t frame[kMaxFrameBytes];
    for (unsigned i = 0; i < kPoolFrames; ++i) {
        const size_t length = BuildFrame(i, sizes, frame);
        pool[i].assign(frame, frame + length);
    }
    return pool;
}

}  // namespace service_traffic
