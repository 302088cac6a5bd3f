#pragma once
// Sends 60-byte Ethernet frames (IPv4, UDP) between a number of made-up hosts, or frames it is given,
// out of one interface of the calling thread's namespace, through a packet socket: a load for live capture that the stack of
// the receiving end ignores (the frames are addressed to hosts that are not there), at a set rate or
// as fast as the socket takes them. Needs CAP_NET_RAW.
#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

class FrameSender {
public:
    static constexpr size_t kFrameBytes = 60;
    static constexpr unsigned kBurst = 64;

    FrameSender(const std::string& interfaceName, unsigned hosts) : m_Hosts(hosts == 0 ? 1 : hosts)
    {
        Open(interfaceName);
        // Each host sends to the next one: one conversation per host.
        m_Frames.resize(m_Hosts);
        for (unsigned h = 0; h < m_Hosts; ++h) {
            m_Frames[h].resize(kFrameBytes);
            BuildFrame(h, (h + 1) % m_Hosts, m_Frames[h].data());
        }
    }

    // Sends the given frames over and over, in their order (a pool of made-up traffic).
    FrameSender(const std::string& interfaceName, std::vector<std::vector<uint8_t>> frames)
        : m_Hosts(1), m_Frames(std::move(frames))
    {
        Open(interfaceName);
    }

    ~FrameSender()
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }
    FrameSender(const FrameSender&) = delete;
    FrameSender& operator=(const FrameSender&) = delete;

    bool Ready() const { return m_Socket >= 0 && m_To.sll_ifindex != 0 && !m_Frames.empty(); }

    // Sends `count` frames at `perSecond` (0: as fast as possible), host after host, until done or
    // `stop` is set. Paced by the clock, so a sender that fell behind catches up in bursts. Returns the
    // frames the socket took.
    uint64_t Send(uint64_t count, double perSecond, const std::atomic<bool>* stop = nullptr)
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        uint64_t sent = 0;
        while (sent < count && (stop == nullptr || !stop->load(std::memory_order_relaxed))) {
            uint64_t due = count;
            if (perSecond > 0) {
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                due = std::min<uint64_t>(count, static_cast<uint64_t>(elapsed * perSecond) + 1);
                if (due <= sent) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
            }
            // A system call for up to kBurst frames, so that the sender is not what limits the rate;
            // a stop is seen between bursts.
            const auto burst = static_cast<unsigned>(std::min<uint64_t>(due - sent, kBurst));
            mmsghdr messages[kBurst];
            iovec parts[kBurst];
            for (unsigned i = 0; i < burst; ++i) {
                auto& frame = m_Frames[(sent + i) % m_Frames.size()];
                parts[i] = iovec{frame.data(), frame.size()};
                messages[i] = mmsghdr{};
                messages[i].msg_hdr.msg_name = &m_To;
                messages[i].msg_hdr.msg_namelen = sizeof m_To;
                messages[i].msg_hdr.msg_iov = &parts[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int taken = sendmmsg(m_Socket, messages, burst, 0);
            if (taken > 0) {
                sent += static_cast<uint64_t>(taken);
            } else if (errno == ENOBUFS || errno == EAGAIN) {
                std::this_thread::yield();
            } else {
                return sent;
            }
        }
        return sent;
    }

    // The made-up hosts' addresses: 02:5a:00:00:hi:lo and 10.77.hi.lo.
    static void HostMac(unsigned host, uint8_t* out)
    {
        const uint8_t mac[6] = {0x02, 0x5a, 0, 0, static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
        std::memcpy(out, mac, 6);
    }
    static void HostIPv4(unsigned host, uint8_t* out)
    {
        const uint8_t ip[4] = {10, 77, static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
        std::memcpy(out, ip, 4);
    }

    // The kFrameBytes frame that host `from` sends to host `to` (a benchmark replays the same mix
    // without a socket).
    static void BuildFrame(unsigned from, unsigned to, uint8_t* frame)
    {
        std::memset(frame, 0, kFrameBytes);
        HostMac(to, frame);
        HostMac(from, frame + 6);
        frame[12] = 0x08;
        frame[13] = 0x00;
        uint8_t* ip = frame + 14;
        ip[0] = 0x45;
        const uint16_t total = htons(kFrameBytes - 14);
        std::memcpy(ip + 2, &total, 2);
        ip[8] = 64;
        ip[9] = 17;
        HostIPv4(from, ip + 12);
        HostIPv4(to, ip + 16);
        uint32_t sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum += static_cast<uint32_t>(ip[i] << 8 | ip[i + 1]);
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        const uint16_t check = htons(static_cast<uint16_t>(~sum));
        std::memcpy(ip + 10, &check, 2);
        uint8_t* udp = ip + 20;
        const uint16_t sourcePort = htons(static_cast<uint16_t>(20000 + from % 1000));
        const uint16_t destinationPort = htons(9);  // discard
        const uint16_t udpLength = htons(kFrameBytes - 34);
        std::memcpy(udp, &sourcePort, 2);
        std::memcpy(udp + 2, &destinationPort, 2);
        std::memcpy(udp + 4, &udpLength, 2);
    }

private:
    void Open(const std::string& interfaceName)
    {
        m_Socket = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
        // Straight to the driver: the sender measures the capture, not the queueing discipline.
        const int bypass = 1;
        setsockopt(m_Socket, SOL_PACKET, PACKET_QDISC_BYPASS, &bypass, sizeof bypass);
        m_To.sll_family = AF_PACKET;
        m_To.sll_ifindex = static_cast<int>(if_nametoindex(interfaceName.c_str()));
        m_To.sll_halen = 6;
    }

    unsigned m_Hosts;
    int m_Socket = -1;
    sockaddr_ll m_To{};
    std::vector<std::vector<uint8_t>> m_Frames;
};
