// The names database's two resolver threads: reverse look-ups of observed addresses through the
// host's resolver, and the harvest of names from DNS answers seen in captured traffic.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "DnsAnswerParser.h"
#include "EtherTypes.h"
#include "NetworkNames.h"
#include "UserFolders.h"
#include "Timing.h"

namespace {
constexpr size_t DNS_HEADER_SCREEN = 8;
constexpr uint16_t MAX_DNS_ANSWERS = 15;
// How often a thread waiting for a look-up checks whether it is asked to stop.
constexpr uint32_t STOP_POLL_MS = 20;

// One look-up in flight. The caller may give up on it; the helper thread that runs it keeps the
// state alive through its own reference, so it never writes into anything that is gone.
struct PendingLookup {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    int Result = CNetworkNames::RESOLVE_FAILED;
    char Host[NETWORK_NAME_LENGTH] = {};
};
}  // namespace

int SystemReverseResolve(const BYTE* address4, char* host, size_t hostSize)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::memcpy(&address.sin_addr, address4, 4);
    const int result = getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof(address), host,
                                   static_cast<socklen_t>(hostSize), nullptr, 0, NI_NAMEREQD);
    if (result == 0)
        return CNetworkNames::RESOLVE_FOUND;
    // No name for the address (the resolver's "host not found" and "no data").
    if (result == EAI_NONAME || result == EAI_NODATA)
        return CNetworkNames::RESOLVE_NOT_FOUND;
    return CNetworkNames::RESOLVE_FAILED;
}

void CNetworkNames::Start()
{
    // The folders as they are now: the database is made with the program object, before a start
    // (or a window test) has settled the user's folders.
    m_HistoryPath = GetUserDataFolder() + "/NAMES.HST";
    m_DataFolder = GetShippedDataFolder();
    LoadHistory();
    LoadMulticastNames();
    LoadVendorNames();
    LoadMacNames();
    m_ReverseThread.Start([this](CWorkerThread& self) { ReverseDnsThreadProc(self); }, THREAD_PRIORITY_NORMAL);
    m_HarvestThread.Start([this](CWorkerThread& self) { NameHarvestThreadProc(self); }, THREAD_PRIORITY_NORMAL);
    m_ReverseThread.SetPriority(THREAD_PRIORITY_LOWEST);
}

BOOL CNetworkNames::Stop()
{
    m_HarvestThread.RequestStop();
    m_HarvestWork.Set();
    if (m_HarvestThread.WasStarted())
        WaitForThreadPumping(m_HarvestThread);
    // The reverse thread never blocks in the host's resolver itself (see ResolveAbandonably), so it
    // sees its stop flag within a poll interval and ends holding no lock; the save below is safe.
    m_ReverseThread.RequestStop();
    m_ReverseWork.Set();
    if (m_ReverseThread.WasStarted())
        WaitForThreadPumping(m_ReverseThread);
    return SaveHistory();
}

int CNetworkNames::QueueDnsPacket(int etherType, const BYTE* payload, UINT length, ULONGLONG timestamp)
{
    const NETWORK_NAME_OPTIONS options = GetOptions();
    if (options.EnableNetworkNames == 0 || options.PassiveNameResolution == 0)
        return 0;
    if (etherType == ETHERTYPE_IPV4) {
        if ((options.NetworkNameTypes & NAME_TYPES_IPV4) == 0)
            return 0;
    } else if (etherType == ETHERTYPE_IPV6) {
        if ((options.NetworkNameTypes & NAME_TYPES_IPV6) == 0)
            return 0;
    } else {
        return 0;
    }
    // The screen reads the header up to the answer count, so it needs those 8 bytes.
    if (payload == nullptr || length < DNS_HEADER_SCREEN)
        return 0;
    const unsigned questions = (static_cast<unsigned>(payload[4]) << 8) | payload[5];
    const unsigned answers = (static_cast<unsigned>(payload[6]) << 8) | payload[7];
    if (questions > 1 || answers == 0 || answers > MAX_DNS_ANSWERS)
        return 0;

    HarvestItem item;
    item.FrameTime = timestamp;
    try {
        item.Message.assign(payload, payload + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    {
        CSingleLock lock(m_Lock);
        if (m_HarvestQueue.size() >= MAX_HARVEST_QUEUE)
            return 0;
        m_HarvestQueue.push_back(std::move(item));
    }
    m_HarvestWork.Set();
    return 1;
}

BOOL CNetworkNames::QueueDnsPacket(int etherType, const BYTE* message, int length, DWORD timeLow, DWORD timeHigh)
{
    if (length < 0)
        return FALSE;
    return QueueDnsPacket(etherType, message, static_cast<UINT>(length),
                          FileTimeToUInt64(FILETIME{timeLow, timeHigh})) != 0;
}

void CNetworkNames::ParseDnsAnswer(const BYTE* message, int length, DWORD timeLow, DWORD timeHigh)
{
    if (length < 0)
        return;
    DNS_HARVEST harvest;
    if (!ParseDnsAnswerMessage(message, static_cast<size_t>(length), &harvest))
        return;
    NETWORK_NAME_RECORD record{};
    std::memcpy(record.Name, harvest.Name, sizeof(record.Name));
    record.State = NAME_STATE_HARVESTED;
    record.LastUpdated = FILETIME{timeLow, timeHigh};
    record.Type = NAME_TYPE_IPV4;
    record.AddressLength = 4;
    std::memcpy(record.ProtocolAddress, harvest.Address, 4);
    SetName(&record, TRUE);
}

void CNetworkNames::NameHarvestThreadProc(CWorkerThread& self)
{
    pthread_setname_np(pthread_self(), "name harvest");
    while (!self.StopRequested()) {
        // Take everything waiting at once; parsing runs outside the lock and SetName takes it once
        // per answer, so a busy link is drained instead of served one message per pass.
        std::deque<HarvestItem> items;
        {
            CSingleLock lock(m_Lock);
            items.swap(m_HarvestQueue);
        }
        if (items.empty()) {
            // A message queued after the swap has set the event, so this wait returns at once.
            m_HarvestWork.Wait();
            continue;
        }
        for (const HarvestItem& item : items) {
            if (self.StopRequested())
                break;
            if (item.Kind == 2)
                ParseDnsAnswer(item.Message.data(), static_cast<int>(item.Message.size()),
                               static_cast<DWORD>(item.FrameTime), static_cast<DWORD>(item.FrameTime >> 32));
        }
    }
    CSingleLock lock(m_Lock);
    m_HarvestQueue.clear();
}

int CNetworkNames::ResolveAbandonably(CWorkerThread& self, const BYTE* address4, char* host, size_t hostSize)
{
    // getnameinfo has no timeout and cannot be interrupted. It runs on a helper thread of its own,
    // so that this thread can give it up when the program exits; the helper holds no lock and only
    // touches the shared state it co-owns.
    ReverseResolver resolver;
    {
        CSingleLock lock(m_Lock);
        resolver = m_Resolver;
    }
    auto call = std::make_shared<PendingLookup>();
    BYTE address[4];
    std::memcpy(address, address4, 4);
    try {
        std::thread([call, resolver, a0 = address[0], a1 = address[1], a2 = address[2], a3 = address[3]] {
            pthread_setname_np(pthread_self(), "name lookup");
            const BYTE a[4] = {a0, a1, a2, a3};
            char name[NETWORK_NAME_LENGTH] = {};
            const int result = resolver(a, name, sizeof(name));
            std::lock_guard<std::mutex> guard(call->Mutex);
            call->Result = result;
            std::memcpy(call->Host, name, sizeof(name));
            call->Host[NETWORK_NAME_MAX_CHARS] = '\0';
            call->Finished = true;
            call->Done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return RESOLVE_FAILED;
    }
    std::unique_lock<std::mutex> lock(call->Mutex);
    while (!call->Finished) {
        if (self.StopRequested())
            return RESOLVE_FAILED;
        call->Done.wait_for(lock, std::chrono::milliseconds(STOP_POLL_MS));
    }
    const size_t length = strnlen(call->Host, hostSize - 1);
    std::memcpy(host, call->Host, length);
    host[length] = '\0';
    return call->Result;
}

void CNetworkNames::ReverseDnsThreadProc(CWorkerThread& self)
{
    pthread_setname_np(pthread_self(), "name reverse");
    while (!self.StopRequested()) {
        NETWORK_NAME_RECORD record;
        bool have = false;
        {
            CSingleLock lock(m_Lock);
            if (!m_ReverseQueue.empty()) {
                record = m_ReverseQueue.front();
                have = true;
            }
        }
        if (!have) {
            // An address queued after the look above has set the event, so this wait returns at once.
            m_ReverseWork.Wait();
            continue;
        }
        if (record.State == NAME_STATE_QUEUED && record.Type == NAME_TYPE_IPV4) {
            char host[NETWORK_NAME_LENGTH] = {};
            const int result = ResolveAbandonably(self, record.ProtocolAddress, host, sizeof(host));
            if (self.StopRequested())
                break;
            if (result == RESOLVE_FOUND || result == RESOLVE_NOT_FOUND) {
                record.State = NAME_STATE_STORED;
                record.LastUpdated = UInt64ToFileTime(CurrentLocalTicks());
                std::memset(record.Name, 0, sizeof(record.Name));
                // The reverse zone belongs to whoever owns the address: its answer is display data too.
                if (result == RESOLVE_FOUND && IsAcceptableLearnedName(host))
                    std::memcpy(record.Name, host, strnlen(host, NETWORK_NAME_MAX_CHARS));
            }
            SetName(&record, FALSE);
        } else if (record.State == NAME_STATE_QUEUED) {
            record.State = NAME_STATE_STORED;
            record.LastUpdated = UInt64ToFileTime(CurrentLocalTicks());
            SetName(&record, FALSE);
        }
        NAME_KEY key;
        MakeRecordKey(record, &key);
        CSingleLock lock(m_Lock);
        m_Pending.erase(key);
        if (!m_ReverseQueue.empty())
            m_ReverseQueue.pop_front();
    }
    CSingleLock lock(m_Lock);
    for (const NETWORK_NAME_RECORD& queued : m_ReverseQueue) {
        NAME_KEY key;
        MakeRecordKey(queued, &key);
        m_Pending.erase(key);
    }
    m_ReverseQueue.clear();
}
