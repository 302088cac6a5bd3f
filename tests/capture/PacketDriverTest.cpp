#include <gtest/gtest.h>

#include "support/FakeSysfs.h"
#include "support/VethPair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PacketDriver.h"
#include "PacketDriverRead.h"
#include "PcapPacketSource.h"
#include "SysfsNetwork.h"
#include "CaptureCapabilities.h"
#include "EthtoolMacStatistics.h"

namespace fs = std::filesystem;

namespace {
ULONGLONG EffectiveCapabilities()
{
    ULONGLONG effective = 0;
    ReadEffectiveCapabilities(&effective);
    return effective;
}

bool HasCaptureCapabilities()
{
    return MissingCapabilityLine(EffectiveCapabilities()).empty();
}

// --- sysfs ----------------------------------------------------------------------------------

TEST_F(FakeSysfs, EthernetAdapterIsReadWhole)
{
    Put("eth9", "type", "1\n");
    Put("eth9", "address", "00:1a:2B:3c:4d:5e\n");
    Put("eth9", "speed", "10000\n");
    Put("eth9", "mtu", "9000\n");
    Put("eth9", "carrier", "1\n");
    const CSysfsNetwork sysfs(m_Root.string());
    DRIVER_ADAPTER_INFO info;
    ASSERT_TRUE(sysfs.ReadAdapter("eth9", &info));
    EXPECT_EQ(info.ServiceName, "eth9");
    EXPECT_EQ(info.Medium, DRIVER_MEDIUM_802_3);
    EXPECT_EQ(info.LinkType, 1u);
    ASSERT_TRUE(info.AddressValid);
    const BYTE expected[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(info.Address, expected, 6), 0);
    EXPECT_EQ(info.LinkSpeed, 10000000000ULL);  // 10 Gbit/s does not overflow
    EXPECT_EQ(info.Mtu, 9000u);
    EXPECT_TRUE(info.ConnectStatusKnown);
    EXPECT_TRUE(info.Connected);
}

TEST_F(FakeSysfs, UnknownValuesStayUnknown)
{
    struct Case {
        const char* Speed;  // nullptr: no file (a link that is down gives a read error)
        const char* Type;
        const char* Address;
        const char* Carrier;
        ULONGLONG LinkSpeed;
        int32_t Medium;
        BOOL AddressValid;
        BOOL ConnectKnown;
    };
    const Case cases[] = {
        {"-1\n", "1\n", "02:00:00:00:00:01\n", "0\n", 0, DRIVER_MEDIUM_802_3, TRUE, TRUE},
        {nullptr, "772\n", "00:00:00:00:00:00\n", nullptr, 0, DRIVER_MEDIUM_OTHER, TRUE, FALSE},
        {"fast\n", "65534\n", "\n", "x\n", 0, DRIVER_MEDIUM_OTHER, FALSE, FALSE},
        {"100\n", "junk\n", "00:11:22:33:44:55:66:77\n", "1\n", 100000000, DRIVER_MEDIUM_UNKNOWN, FALSE, TRUE},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string name = "if" + std::to_string(i);
        Put(name, "type", cases[i].Type);
        Put(name, "address", cases[i].Address);
        if (cases[i].Speed != nullptr)
            Put(name, "speed", cases[i].Speed);
        if (cases[i].Carrier != nullptr)
            Put(name, "carrier", cases[i].Carrier);
        DRIVER_ADAPTER_INFO info;
        ASSERT_TRUE(CSysfsNetwork(m_Root.string()).ReadAdapter(name, &info));
        EXPECT_EQ(info.LinkSpeed, cases[i].LinkSpeed);
        EXPECT_EQ(info.Medium, cases[i].Medium);
        EXPECT_EQ(info.AddressValid, cases[i].AddressValid);
        EXPECT_EQ(info.ConnectStatusKnown, cases[i].ConnectKnown);
        EXPECT_EQ(info.Mtu, 0u);
    }
}

TEST_F(FakeSysfs, MissingInterfaceAndNamesOutsideTheFolderAreRefused)
{
    Put("eth0", "type", "1\n");
    Put("eth0", "statistics/rx_errors", "3\n");
    const CSysfsNetwork sysfs((m_Root / "eth0").string());
    DRIVER_ADAPTER_INFO info;
    uint32_t value = 0;
    EXPECT_FALSE(sysfs.ReadAdapter("absent", &info));
    EXPECT_FALSE(sysfs.ReadAdapter("..", &info));
    EXPECT_FALSE(sysfs.ReadAdapter("../eth0", &info));
    EXPECT_FALSE(sysfs.ReadAdapter("", &info));
    EXPECT_FALSE(sysfs.ReadCounter("..", DRIVER_COUNTER_RECEIVE_ERRORS, &value));
}

TEST_F(FakeSysfs, ErrorCountersComeFromTheStatisticsFolder)
{
    Put("eth1", "type", "1\n");
    const std::pair<const char*, DRIVER_COUNTER> files[] = {
        {"rx_crc_errors", DRIVER_COUNTER_CRC_ERRORS},          {"rx_frame_errors", DRIVER_COUNTER_ALIGNMENT_ERRORS},
        {"rx_over_errors", DRIVER_COUNTER_RECEIVE_OVERRUNS},   {"tx_fifo_errors", DRIVER_COUNTER_TRANSMIT_UNDERRUNS},
        {"tx_errors", DRIVER_COUNTER_TRANSMIT_ERRORS},         {"rx_errors", DRIVER_COUNTER_RECEIVE_ERRORS},
        {"tx_window_errors", DRIVER_COUNTER_LATE_COLLISIONS},
    };
    uint32_t n = 10;
    for (const auto& [file, counter] : files)
        Put("eth1", std::string("statistics/") + file, std::to_string(n++) + "\n");
    Put("eth1", "statistics/collisions", "99\n");
    const CSysfsNetwork sysfs(m_Root.string());
    n = 10;
    for (const auto& [file, counter] : files) {
        SCOPED_TRACE(file);
        uint32_t value = 0;
        ASSERT_TRUE(sysfs.ReadCounter("eth1", counter, &value));
        EXPECT_EQ(value, n++);
    }
    // sysfs keeps no count of these (the driver's MAC statistics do, where it reports them).
    for (DRIVER_COUNTER counter : {DRIVER_COUNTER_ONE_COLLISION, DRIVER_COUNTER_MORE_COLLISIONS,
                                   DRIVER_COUNTER_MAXIMUM_COLLISIONS, DRIVER_COUNTER_DEFERRED_TRANSMISSIONS}) {
        uint32_t value = 7;
        EXPECT_FALSE(sysfs.ReadCounter("eth1", counter, &value));
        EXPECT_EQ(value, 7u);
    }
    // 64-bit counters give their low 32 bits: differences stay right across the wrap.
    Put("eth1", "statistics/rx_errors", "4294967298\n");
    uint32_t value = 0;
    ASSERT_TRUE(sysfs.ReadCounter("eth1", DRIVER_COUNTER_RECEIVE_ERRORS, &value));
    EXPECT_EQ(value, 2u);
    Put("eth1", "statistics/rx_errors", "garbage\n");
    EXPECT_FALSE(sysfs.ReadCounter("eth1", DRIVER_COUNTER_RECEIVE_ERRORS, &value));
}

TEST(PacketDriverOids, EveryEngineOidNamesItsCounter)
{
    for (int i = 0; i < DRIVER_COUNTER_COUNT; ++i) {
        DRIVER_COUNTER counter{};
        ASSERT_TRUE(DriverCounterOfOid(DRIVER_COUNTER_OIDS[i], &counter));
        EXPECT_EQ(counter, i);
    }
    EXPECT_EQ(DRIVER_COUNTER_OIDS[DRIVER_COUNTER_CRC_ERRORS], 0x0002020Du);
    EXPECT_EQ(DRIVER_COUNTER_OIDS[DRIVER_COUNTER_DEFERRED_TRANSMISSIONS], 0x01020201u);
    EXPECT_FALSE(DriverCounterOfOid(0x00010107, nullptr));
}

TEST(PacketDriverTexts, DescriptionsGetSingleBlanksAndAtMost79Characters)
{
    EXPECT_EQ(CollapseDescription("Intel(R)   PRO/1000    Adapter"), "Intel(R) PRO/1000 Adapter");
    EXPECT_EQ(CollapseDescription(std::string(200, 'x')), std::string(79, 'x'));
    EXPECT_EQ(CollapseDescription(""), "");
}

TEST(PacketDriverTexts, MissingCapabilitiesAreNamed)
{
    const ULONGLONG raw = 1ULL << 13, admin = 1ULL << 12;
    EXPECT_EQ(MissingCapabilityLine(raw | admin), "");
    EXPECT_NE(MissingCapabilityLine(admin).find("CAP_NET_RAW"), std::string::npos);
    EXPECT_EQ(MissingCapabilityLine(admin).find("CAP_NET_ADMIN"), std::string::npos);
    EXPECT_NE(MissingCapabilityLine(raw).find("CAP_NET_ADMIN"), std::string::npos);
    const std::string both = MissingCapabilityLine(0);
    EXPECT_NE(both.find("CAP_NET_RAW"), std::string::npos);
    EXPECT_NE(both.find("CAP_NET_ADMIN"), std::string::npos);
}

// --- this machine ---------------------------------------------------------------------------

TEST(PacketDriverAdapters, LoopbackIsListedAndIsNotEthernet)
{
    std::vector<DRIVER_ADAPTER_INFO> adapters;
    std::string error;
    ASSERT_TRUE(EnumerateAdapters(&adapters, &error)) << error;
    bool loopback = false;
    for (const auto& adapter : adapters) {
        EXPECT_NE(if_nametoindex(adapter.ServiceName.c_str()), 0u) << adapter.ServiceName;
        EXPECT_FALSE(adapter.Description.empty());
        if (adapter.ServiceName == "lo") {
            loopback = true;
            EXPECT_EQ(adapter.LinkType, 772u);
            EXPECT_EQ(adapter.Medium, DRIVER_MEDIUM_OTHER);
            EXPECT_GT(adapter.Mtu, 0u);
        }
    }
    EXPECT_TRUE(loopback);
}

TEST(PacketDriverOpen, MissingInterfaceFailsWithItsName)
{
    CPacketDriver driver;
    EXPECT_FALSE(driver.Open("zelna-none0"));
    EXPECT_NE(std::string(driver.LastError()).find("zelna-none0"), std::string::npos);
    EXPECT_FALSE(driver.IsOpen());
    EXPECT_FALSE(driver.Open(""));
    EXPECT_FALSE(driver.Open(nullptr));
    DRIVER_DROP_COUNTS counts{};
    EXPECT_FALSE(driver.GetDropCounts(&counts));
    auto ignore = [](const DRIVER_FRAME&) {};
    EXPECT_EQ(driver.ReadFrames(ignore, 0), -1);
}

TEST(PacketDriverOpen, LoopbackOpensReadsAndCloses)
{
    if (!HasCaptureCapabilities())
        GTEST_SKIP() << MissingCapabilityLine(EffectiveCapabilities());
    CPacketDriver driver;
    ASSERT_TRUE(driver.Open("lo")) << driver.LastError();
    EXPECT_EQ(driver.Adapter().ServiceName, "lo");
    EXPECT_EQ(driver.Adapter().Medium, DRIVER_MEDIUM_OTHER);  // the engine refuses it
    EXPECT_FALSE(driver.Open("lo"));
    const auto start = std::chrono::steady_clock::now();
    auto ignore = [](const DRIVER_FRAME&) {};
    EXPECT_GE(driver.ReadFrames(ignore, 50), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    DRIVER_DROP_COUNTS counts{};
    EXPECT_TRUE(driver.GetDropCounts(&counts));
    uint32_t value = 0;
    EXPECT_TRUE(driver.QueryOid(DRIVER_COUNTER_OIDS[DRIVER_COUNTER_RECEIVE_ERRORS], &value));
    EXPECT_FALSE(driver.QueryOid(DRIVER_COUNTER_OIDS[DRIVER_COUNTER_ONE_COLLISION], &value));
    driver.Close();
    EXPECT_FALSE(driver.IsOpen());
    driver.Close();
}

// The engine closes an interface that is not Ethernet as soon as it has asked its medium: its source
// opens it with the least ring, not the 64 MiB one the kernel maps whole into the process.
TEST(PacketSourceOpen, AnInterfaceThatIsNotEthernetGetsTheLeastRing)
{
    if (!HasCaptureCapabilities())
        GTEST_SKIP() << MissingCapabilityLine(EffectiveCapabilities());
    CPcapPacketSource source;
    SOURCE_ERROR error;
    ASSERT_TRUE(source.Open("lo", &error)) << error.Text;
    int medium = NDIS_MEDIUM_UNKNOWN;
    EXPECT_TRUE(source.GetMedium(&medium));
    EXPECT_EQ(medium, NDIS_MEDIUM_WAN);
    EXPECT_EQ(source.GetKernelBufferBytes(), DRIVER_UNREAD_KERNEL_BUFFER_BYTES);
    source.Close();
}

// Without CAP_NET_RAW the open fails and says so. Run in a child that drops the capability, so the
// test program keeps its own.
TEST(PacketDriverOpen, WithoutCapabilityTheMessageNamesIt)
{
    if (!HasCaptureCapabilities())
        GTEST_SKIP() << "the capabilities are already missing";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            _exit(2);
        data[0].effective &= ~(1u << CAP_NET_RAW);
        data[0].permitted &= ~(1u << CAP_NET_RAW);
        if (syscall(SYS_capset, &header, data) != 0)
            _exit(2);
        CPacketDriver driver;
        if (driver.Open("lo"))
            _exit(3);
        _exit(std::string(driver.LastError()).find("CAP_NET_RAW") != std::string::npos ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "capabilities cannot be changed here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- live: two network namespaces joined by a veth pair --------------------------------------


struct ReceivedUdp {
    std::vector<DWORD> WireLengths;
    std::vector<DWORD> CapturedLengths;
    ULONGLONG LastTimestamp = 0;
    bool TimeWentBack = false;
};

// Sends UDP datagrams of the payload sizes to port 40000 of `to` from the pair's second namespace,
// `gap` apart; returns when the last has left.
void SendUdpToPort40000(const VethPair& pair, const char* to, const std::vector<size_t>& sizes,
                        std::chrono::milliseconds gap)
{
    std::thread sender([&] {
        if (!VethPair::Enter(pair.B()))
            return;
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(40000);
        inet_pton(AF_INET, to, &address.sin_addr);
        std::vector<char> payload(3000, 'z');
        for (size_t size : sizes) {
            sendto(s, payload.data(), size, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
            std::this_thread::sleep_for(gap);
        }
        close(s);
    });
    sender.join();
}

void CountUdpToPort40000(ReceivedUdp* received, const DRIVER_FRAME& frame)
{
    if (frame.Timestamp < received->LastTimestamp)
        received->TimeWentBack = true;
    received->LastTimestamp = frame.Timestamp;
    const BYTE* p = frame.Data;
    if (frame.CapturedLength < 42 || p[12] != 0x08 || p[13] != 0x00 || p[23] != 17)
        return;
    const size_t udp = 14 + (p[14] & 0x0F) * 4;
    if (frame.CapturedLength < udp + 4 || p[udp + 2] != 0x9C || p[udp + 3] != 0x40)  // port 40000
        return;
    received->WireLengths.push_back(frame.WireLength);
    received->CapturedLengths.push_back(frame.CapturedLength);
}

// Runs a receiver of type Receiver in the pair's first namespace on a thread of its own while the
// calling thread sends from the second: `open(receiver)` opens it there (empty, or why it could not),
// `read(receiver, sent)` reads until it has what it needs or its time is up (`sent` tells whether
// everything has left), `send()` sends once the receiver is open. Empty when the receiver opened.
template <typename Receiver, typename Open, typename Read, typename Send>
std::string ReceiveWhileSending(const VethPair& pair, Open open, Read read, Send send)
{
    std::atomic<bool> opened{false}, failed{false}, sent{false};
    std::string openError;
    std::thread receiving([&] {
        if (!VethPair::Enter(pair.A())) {
            openError = "could not enter the namespace " + std::string(pair.A());
            failed = true;
            return;
        }
        Receiver receiver;
        openError = open(receiver);
        if (!openError.empty()) {
            failed = true;
            return;
        }
        opened = true;
        read(receiver, sent);
    });
    while (!opened && !failed)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (opened) {
        send();
        sent = true;
    }
    receiving.join();
    return failed ? (openError.empty() ? std::string("the receiver did not open") : openError) : std::string();
}

TEST(PacketDriverLive, FramesSentOverAVethPairArriveWithTheirLengths)
{
    VethPair pair("zelna-drv", "zva", "zvb", "10.213.7");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and the ip command to make network namespaces";
    ReceivedUdp received;
    const std::string failure = ReceiveWhileSending<CPacketDriver>(
        pair,
        [](CPacketDriver& driver) { return driver.Open("zva") ? std::string() : std::string(driver.LastError()); },
        [&received](CPacketDriver& driver, const std::atomic<bool>& sent) {
            auto count = [&received](const DRIVER_FRAME& frame) { CountUdpToPort40000(&received, frame); };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline && received.WireLengths.size() < 5) {
                if (driver.ReadFrames(count, 50) < 0)
                    break;
                if (sent && received.WireLengths.size() >= 5)
                    break;
            }
        },
        [&pair] {
            SendUdpToPort40000(pair, "10.213.7.1", {18, 100, 1000, 1472, 2500}, std::chrono::milliseconds(20));
        });
    ASSERT_TRUE(failure.empty()) << failure;
    // 2500 bytes of payload leave as two IPv4 fragments; only the first holds the UDP header.
    const std::vector<DWORD> expected = {60, 142, 1042, 1514, 1514};
    ASSERT_EQ(received.WireLengths.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received.WireLengths[i], expected[i]) << i;
        EXPECT_LE(received.CapturedLengths[i], CAPTURE_SNAPSHOT_LENGTH);
    }
    EXPECT_FALSE(received.TimeWentBack);
}
// A veth keeps no MAC statistics: its collision and deferral counters are not supported (the
// engine leaves them blank). (Its sysfs counters are not looked at: sysfs shows the interfaces of
// the namespace it was mounted in.)
TEST(PacketDriverLive, AVethReportsNoCollisionOrDeferralCounters)
{
    VethPair pair("zelna-mac", "zma", "zmb", "10.213.9");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and the ip command to make network namespaces";
    ASSERT_TRUE(VethPair::Enter(pair.A()));
    {
        CEthtoolMacStatistics reader;
        if (!reader.Open())
            GTEST_SKIP() << "this kernel has no ethtool netlink interface";
        MAC_STATISTICS statistics;
        ASSERT_TRUE(reader.Read("zma", &statistics)) << "the kernel answers for a veth";
        for (int i = 0; i < MAC_STATISTIC_COUNT; ++i)
            EXPECT_FALSE(statistics.Present[i]) << i;
    }
    if (!HasCaptureCapabilities())
        GTEST_SKIP() << MissingCapabilityLine(EffectiveCapabilities());
    CPacketDriver driver;
    ASSERT_TRUE(driver.Open("zma")) << driver.LastError();
    for (DRIVER_COUNTER counter : {DRIVER_COUNTER_ONE_COLLISION, DRIVER_COUNTER_MORE_COLLISIONS,
                                   DRIVER_COUNTER_MAXIMUM_COLLISIONS, DRIVER_COUNTER_DEFERRED_TRANSMISSIONS}) {
        uint32_t value = 7;
        EXPECT_FALSE(driver.QueryOid(DRIVER_COUNTER_OIDS[counter], &value)) << counter;
        EXPECT_EQ(value, 7u);
    }
    driver.Close();
}

// The live source numbers every frame it hands on, one more than the frame before, across the reads
// (a gap would say frames were lost where none were).
TEST(PacketSourceLive, FramesAreNumberedOnAcrossReads)
{
    VethPair pair("zelna-src", "zsa", "zsb", "10.213.8");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and the ip command to make network namespaces";
    constexpr size_t kFrames = 12;
    std::vector<ULONGLONG> numbers;
    int readsWithFrames = 0;
    const std::string failure = ReceiveWhileSending<CPcapPacketSource>(
        pair,
        [](CPcapPacketSource& source) {
            SOURCE_ERROR error;
            if (!source.Open("zsa", &error))
                return std::string(error.Text);
            // An Ethernet interface keeps the ring its frames need.
            return source.GetKernelBufferBytes() >= DRIVER_MIN_KERNEL_BUFFER_BYTES ? std::string()
                                                                                    : std::string("a ring too small");
        },
        [&](CPcapPacketSource& source, const std::atomic<bool>& sent) {
            const auto note = [](void* context, const SOURCE_FRAME& frame) {
                static_cast<std::vector<ULONGLONG>*>(context)->push_back(frame.SequenceNumber);
            };
            SOURCE_ERROR error;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline && !(sent && numbers.size() >= kFrames)) {
                const int count = source.Read(note, &numbers, 50, &error);
                if (count < 0)
                    break;
                readsWithFrames += count > 0 ? 1 : 0;
            }
        },
        [&pair] {
            // Far enough apart that the kernel hands them over in several reads.
            SendUdpToPort40000(pair, "10.213.8.1", std::vector<size_t>(kFrames, 18), std::chrono::milliseconds(30));
        });
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_GE(numbers.size(), kFrames);
    EXPECT_GT(readsWithFrames, 1);
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], i + 1) << i;
}
}  // namespace
