#include "StatisticsFilterProfiles.h"

#include <cstring>

namespace {
// Port activity categories that a new filter leaves out.
constexpr int kHiddenCategories[] = {0, 2, 3, 4, 9, 12, 14, 20, 21};

// The records of version 0x500 and before kept 33 history application words; these were dropped.
constexpr bool IsDroppedHistoryWord(int old)
{
    for (int dropped : {2, 3, 10, 12, 14, 16, 17, 18, 25, 29, 30}) {
        if (old == dropped)
            return true;
    }
    return false;
}

struct OldBlock {
    size_t From;
    size_t Size;
    size_t To;
};

// Blocks of an 8040-byte record that moved unchanged into the new record.
constexpr OldBlock kOldBlocks[] = {
    {0, 84, 0},           // name
    {84, 128, 84},        // statistics protocol flags
    {212, 2160, 212},     // subnets
    {2372, 12, 2372},     // subnet count, local MAC, first reserved word
    {2384, 2160, 2384},
    {4544, 4, 4544},
    {4680, 648, 4636},    // history address filter and what follows it
    {5328, 4, 6796},
    {5332, 4, 6800},
    {5336, 2704, 6804},   // the port activity section
};
constexpr size_t kOldHistoryWords = 4548;
constexpr int kOldHistoryWordCount = 33;

template <size_t N>
void Terminate(char (&field)[N])
{
    TerminateTextField(field, N);
}
}  // namespace

void StatisticsFilterTraits::SetDefaults(NETWORK_STATISTICS_FILTER& f)
{
    std::memset(static_cast<void*>(&f), 0, sizeof(f));
    for (DWORD& flag : f.ProtocolFlags)
        flag = 1;
    f.LocalMac = 1;
    for (DWORD& application : f.HistoryApplications)
        application = 1;
    f.HistorySwitch = 1;
    f.PortActivitySwitch = 1;
    for (DWORD& category : f.PortActivityCategories)
        category = 1;
    for (int hidden : kHiddenCategories)
        f.PortActivityCategories[hidden] = 0;
    f.PortActivityOptions[0] = 0;
    f.PortActivityOptions[1] = 1;
    f.PortActivityOptions[2] = 1;
    f.PortActivityOptions[3] = 1;
    for (DWORD& flag : f.PortActivityFlags)
        flag = 1;
}

size_t StatisticsFilterTraits::RecordBytes(DWORD version)
{
    return version <= 0x500 ? kOldRecordBytes : sizeof(NETWORK_STATISTICS_FILTER);
}

void StatisticsFilterTraits::Convert(DWORD version, const BYTE* bytes, NETWORK_STATISTICS_FILTER& f)
{
    auto* record = reinterpret_cast<BYTE*>(&f);
    if (version > 0x500) {
        std::memcpy(record, bytes, sizeof(f));
        return;
    }
    for (const OldBlock& block : kOldBlocks)
        std::memcpy(record + block.To, bytes + block.From, block.Size);
    int next = 0;
    for (int old = 0; old < kOldHistoryWordCount; ++old) {
        if (!IsDroppedHistoryWord(old))
            std::memcpy(&f.HistoryApplications[next++], bytes + kOldHistoryWords + 4 * old, 4);
    }
}

bool StatisticsFilterTraits::Check(NETWORK_STATISTICS_FILTER& f, std::string* why)
{
    if (f.SubnetCount > MAX_SUBNET_RULES) {
        *why = "a subnet count above 20";
        return false;
    }
    Terminate(f.Name);
    for (SUBNET_FILTER_RULE& rule : f.Subnets)
        Terminate(rule.Text);
    Terminate(f.HistoryAddress.Text);
    Terminate(f.PortActivityAddress.Text);
    return true;
}

NETWORK_STATISTICS_FILTER* CStatisticsFilterProfiles::SetDefaults(NETWORK_STATISTICS_FILTER* record)
{
    StatisticsFilterTraits::SetDefaults(*record);
    return record;
}
