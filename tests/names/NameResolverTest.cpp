#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "DnsMessageBuilder.h"
#include "NamesTestSupport.h"
#include "NetworkNames.h"

namespace {
using namespace std::chrono_literals;

// A resolver that answers from a fixed rule, optionally holding every call until released.
struct FakeResolver {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Hold = false;
    int Calls = 0;

    CNetworkNames::ReverseResolver Make(std::shared_ptr<FakeResolver> self)
    {
        return [self](const BYTE* a, char* host, size_t size) {
            std::unique_lock<std::mutex> lock(self->Mutex);
            ++self->Calls;
            self->Changed.notify_all();
            self->Changed.wait(lock, [&] { return !self->Hold; });
            if (a[3] == 99)
                return static_cast<int>(CNetworkNames::RESOLVE_NOT_FOUND);
            std::snprintf(host, size, "host-%u.example", a[3]);
            return static_cast<int>(CNetworkNames::RESOLVE_FOUND);
        };
    }

    bool WaitForCalls(int count)
    {
        std::unique_lock<std::mutex> lock(Mutex);
        return Changed.wait_for(lock, 5s, [&] { return Calls >= count; });
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Hold = false;
        Changed.notify_all();
    }
};

template <typename Predicate>
bool WaitUntil(Predicate predicate)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return predicate();
}

class NameResolverTest : public NamesFolders {
protected:
    void SetUp() override
    {
        NamesFolders::SetUp();
        m_Fake = std::make_shared<FakeResolver>();
        m_Names = std::make_unique<CNetworkNames>();
        m_Names->SetReverseResolver(m_Fake->Make(m_Fake));
    }

    void TearDown() override
    {
        m_Fake->Release();
        m_Names.reset();
        NamesFolders::TearDown();
    }

    std::string NameOf(BYTE a, BYTE b, BYTE c, BYTE d)
    {
        const BYTE address[4] = {a, b, c, d};
        char name[NETWORK_NAME_LENGTH];
        return m_Names->LookupAddressName(0x0800, address, name, sizeof(name)) ? name : "<none>";
    }

    std::shared_ptr<FakeResolver> m_Fake;
    std::unique_ptr<CNetworkNames> m_Names;
};

// How many times the process's threads of that name have gone to sleep of their own (their
// voluntary context switches): each one is a wake-up once work or a timeout ends the sleep.
unsigned long long SleepsOfThreadsNamed(const std::string& name)
{
    unsigned long long sleeps = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name)
            continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sleeps += std::stoull(line.substr(line.find(':') + 1));
    }
    return sleeps;
}

const BYTE kStation[6] = {0x00, 0x1B, 0x21, 0x0A, 0x0B, 0x0C};

TEST_F(NameResolverTest, QueueScreensTheDnsHeader)
{
    const auto good = DnsMessageBuilder(1, 1).Question("a.example", 1).A("a.example", 1, 2, 3, 4).Bytes();
    struct Case {
        const char* Title;
        std::vector<BYTE> Message;
        int EtherType;
        int Expected;
    };
    std::vector<BYTE> sixteen = DnsMessageBuilder(1, 16).Bytes();
    const Case cases[] = {
        {"answer", good, 0x0800, 1},
        {"IPv6 frame", good, 0x86DD, 1},
        {"two questions", DnsMessageBuilder(2, 1).Bytes(), 0x0800, 0},
        {"no answer", DnsMessageBuilder(1, 0).Bytes(), 0x0800, 0},
        {"sixteen answers", sixteen, 0x0800, 0},
        {"seven bytes", std::vector<BYTE>(good.begin(), good.begin() + 7), 0x0800, 0},
        {"not IP", good, 0x8137, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Names->QueueDnsPacket(c.EtherType, c.Message.data(), static_cast<UINT>(c.Message.size()), 0ULL),
                  c.Expected)
            << c.Title;
    EXPECT_EQ(m_Names->GetHarvestQueueLength(), 2u);

    NETWORK_NAME_OPTIONS options;
    options.PassiveNameResolution = 0;
    m_Names->SetOptions(options);
    EXPECT_EQ(m_Names->QueueDnsPacket(0x0800, good.data(), static_cast<int>(good.size()), 0u, 0u), FALSE);
    options.PassiveNameResolution = 1;
    options.NetworkNameTypes = NAME_TYPES_IPV6;
    m_Names->SetOptions(options);
    EXPECT_EQ(m_Names->QueueDnsPacket(0x0800, good.data(), static_cast<int>(good.size()), 0u, 0u), FALSE);
}

TEST_F(NameResolverTest, IdleResolverThreadsSleepUntilWorkComesAndStopAtOnce)
{
    m_Names->Start();
    ASSERT_TRUE(WaitUntil([] { return SleepsOfThreadsNamed("name reverse") > 0 && SleepsOfThreadsNamed("name harvest") > 0; }));
    const unsigned long long reverse = SleepsOfThreadsNamed("name reverse");
    const unsigned long long harvest = SleepsOfThreadsNamed("name harvest");
    std::this_thread::sleep_for(300ms);
    // A thread polling its queue would have woken hundreds of times.
    EXPECT_LE(SleepsOfThreadsNamed("name reverse") - reverse, 3u);
    EXPECT_LE(SleepsOfThreadsNamed("name harvest") - harvest, 3u);

    // Work queued to a sleeping thread wakes it.
    const BYTE address[4] = {10, 0, 0, 3};
    ASSERT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, kStation, address, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return NameOf(10, 0, 0, 3) == "host-3.example"; }));
    const auto reply = DnsMessageBuilder(0, 1).A("quiet.example", 10, 0, 0, 4).Bytes();
    ASSERT_EQ(m_Names->QueueDnsPacket(0x0800, reply.data(), static_cast<UINT>(reply.size()), 0ULL), 1);
    EXPECT_TRUE(WaitUntil([&] { return NameOf(10, 0, 0, 4) == "quiet.example"; }));

    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_Names->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 500ms);
}

TEST_F(NameResolverTest, HarvestedAnswersNameAddressesAndAreSaved)
{
    m_Names->Start();
    const auto reply = DnsMessageBuilder(1, 1)
                           .Question("4.3.2.1.in-addr.arpa", 12)
                           .Ptr("4.3.2.1.in-addr.arpa", "server.example")
                           .Bytes();
    ASSERT_EQ(m_Names->QueueDnsPacket(0x0800, reply.data(), static_cast<UINT>(reply.size()), 0x01D0000000000000ULL), 1);
    EXPECT_TRUE(WaitUntil([&] { return NameOf(1, 2, 3, 4) == "server.example"; }));
    ASSERT_TRUE(m_Names->Stop());

    CNetworkNames reloaded;
    NETWORK_NAME_OPTIONS options;
    options.RemoveNames = 0;
    reloaded.SetOptions(options);
    ASSERT_TRUE(reloaded.LoadHistory());
    const BYTE address[4] = {1, 2, 3, 4};
    NETWORK_NAME_RECORD record;
    ASSERT_TRUE(reloaded.GetRecord(NAME_TYPE_IPV4, address, &record));
    EXPECT_STREQ(record.Name, "server.example");
    EXPECT_EQ(record.State, NAME_STATE_STORED | NAME_STATE_HARVESTED);
    EXPECT_EQ(FileTimeToUInt64(record.LastUpdated), 0x01D0000000000000ULL);
}

TEST_F(NameResolverTest, ReverseLookupsNameIPv4AndStoreOtherKindsUnnamed)
{
    m_Names->Start();
    const BYTE named[4] = {10, 0, 0, 7};
    const BYTE unnamed[4] = {10, 0, 0, 99};
    EXPECT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, kStation, named, 0, 0));
    EXPECT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, kStation, unnamed, 0, 0));
    EXPECT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_MAC, kStation, nullptr, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return m_Names->GetCount() == 3; }));
    EXPECT_EQ(NameOf(10, 0, 0, 7), "host-7.example");
    EXPECT_EQ(NameOf(10, 0, 0, 99), "");
    char name[NETWORK_NAME_LENGTH];
    EXPECT_TRUE(m_Names->LookupAddressName(0x0806, kStation, name, sizeof(name)));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(m_Fake->Calls, 2);  // the MAC address is stored without a look-up
    m_Names->Stop();
}

TEST_F(NameResolverTest, AnAddressWaitingForItsLookUpIsNotNamedByAnAnswer)
{
    m_Fake->Hold = true;
    m_Names->Start();
    const BYTE address[4] = {10, 0, 0, 5};
    ASSERT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, kStation, address, 0, 0));
    ASSERT_TRUE(m_Fake->WaitForCalls(1));
    const auto reply = DnsMessageBuilder(0, 1).A("spoofed.example", 10, 0, 0, 5).Bytes();
    ASSERT_EQ(m_Names->QueueDnsPacket(0x0800, reply.data(), static_cast<UINT>(reply.size()), 0ULL), 1);
    EXPECT_TRUE(WaitUntil([&] { return m_Names->GetHarvestQueueLength() == 0; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(NameOf(10, 0, 0, 5), "<none>");
    m_Fake->Release();
    EXPECT_TRUE(WaitUntil([&] { return NameOf(10, 0, 0, 5) == "host-5.example"; }));
    m_Names->Stop();
}

TEST_F(NameResolverTest, StopFinishesWhileALookUpBlocksAndSaves)
{
    NETWORK_NAME_RECORD user = MakeIPv4Record(192, 168, 0, 1, "gateway");
    user.UserNamed = 1;
    m_Names->AddRecord(&user);
    m_Fake->Hold = true;
    m_Names->Start();
    const BYTE address[4] = {10, 0, 0, 8};
    ASSERT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, kStation, address, 0, 0));
    ASSERT_TRUE(m_Fake->WaitForCalls(1));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_Names->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    struct stat info {};
    EXPECT_EQ(stat(m_Names->GetHistoryPath().c_str(), &info), 0);

    // The abandoned look-up ends on its own once the resolver answers, touching nothing of the database.
    m_Fake->Release();
    m_Names.reset();
    std::this_thread::sleep_for(50ms);
}
}  // namespace
