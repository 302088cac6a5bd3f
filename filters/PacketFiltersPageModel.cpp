#include "PacketFiltersPageModel.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "FieldValidators.h"

namespace {

using Block = PACKET_FILTER_BLOCK;

constexpr PROTOCOL_TABLE_ENTRY kSizeRows[] = {
    {"Packet Sizes", 0, 0},
    {"User defined (see Packet Size)", 1, 1},
    {"0 - 64 bytes", 1, 1},
    {"65 - 127 bytes", 1, 1},
    {"128 - 255 bytes", 1, 1},
    {"256 - 511 bytes", 1, 1},
    {"512 - 1023 bytes", 1, 1},
    {"1024 - 1517 bytes", 1, 1},
    {"Packet Types", 0, 0},
    {"Normal", 1, 1},
    {"Oversized", 1, 1},
};

// Word indexes in the block: the packet block is 24 DWORDs (see the offsets checked below).
constexpr int kSizeWords[] = {-1, 1, 2, 3, 4, 5, 6, 7, -1, 12, 14};

constexpr PROTOCOL_TABLE_ENTRY kFrameRows[] = {
    {"Frame Types", 0, 0},
    {"Ethernet II", 1, 1},
    {"Ethernet 802.2", 1, 1},
    {"Ethernet 802.3", 1, 1},
    {"Ethernet SNAP", 1, 1},
    {"Address Types", 0, 0},
    {"Broadcast", 1, 1},
    {"Multicast", 1, 1},
    {"Unicast", 1, 1},
};

constexpr int kFrameWords[] = {-1, 18, 19, 20, 21, -1, 11, 10, 9};

static_assert(std::size(kSizeRows) == std::size(kSizeWords) && std::size(kFrameRows) == std::size(kFrameWords));
static_assert(offsetof(Block, UserRangeInForce) == 1 * 4 && offsetof(Block, SizeClass) == 2 * 4 &&
              offsetof(Block, Normal) == 12 * 4 && offsetof(Block, Oversized) == 14 * 4 &&
              offsetof(Block, Unicast) == 9 * 4 && offsetof(Block, Multicast) == 10 * 4 &&
              offsetof(Block, Broadcast) == 11 * 4 && offsetof(Block, EthernetII) == 18 * 4 &&
              offsetof(Block, EthernetSnap) == 21 * 4);
constexpr int kBlockWords = sizeof(Block) / sizeof(DWORD);

}  // namespace

CPacketFiltersPageModel::CPacketFiltersPageModel(CCaptureFilterProfiles& store) : CProfilePageModel(store)
{
    m_Sizes.Build(kSizeRows);
    m_Frames.Build(kFrameRows);
    m_Sizes.AddListener([this](int id, bool, bool checked) {
        if (id == ID_USER_DEFINED_RANGE)
            m_RangeEnabled = checked;
    });
}

std::span<const PROTOCOL_TABLE_ENTRY> CPacketFiltersPageModel::SizeRows() { return kSizeRows; }
std::span<const int> CPacketFiltersPageModel::SizeWords() { return kSizeWords; }
std::span<const PROTOCOL_TABLE_ENTRY> CPacketFiltersPageModel::FrameRows() { return kFrameRows; }
std::span<const int> CPacketFiltersPageModel::FrameWords() { return kFrameWords; }

void CPacketFiltersPageModel::LoadTree(CCheckOptionTree& tree, std::span<const int> words,
                                       const PACKET_FILTER_BLOCK& block)
{
    DWORD blockWords[kBlockWords];
    std::memcpy(blockWords, &block, sizeof(block));
    DWORD flags[std::size(kSizeRows)] = {};
    for (size_t row = 0; row < words.size(); ++row)
        if (words[row] >= 0)
            flags[row] = blockWords[words[row]];
    tree.LoadFlags(flags, static_cast<int>(words.size()));
}

void CPacketFiltersPageModel::StoreTree(const CCheckOptionTree& tree, std::span<const int> words,
                                        PACKET_FILTER_BLOCK* block)
{
    DWORD blockWords[kBlockWords];
    std::memcpy(blockWords, block, sizeof(*block));
    DWORD flags[std::size(kSizeRows)] = {};
    tree.StoreFlags(flags, static_cast<int>(words.size()));
    for (size_t row = 0; row < words.size(); ++row)
        if (words[row] >= 0)
            blockWords[words[row]] = flags[row];
    std::memcpy(block, blockWords, sizeof(*block));
}

void CPacketFiltersPageModel::LoadFields(const CAPTURE_FILTER_PROFILE& record)
{
    LoadTree(m_Sizes, kSizeWords, record.PacketFilter);
    LoadTree(m_Frames, kFrameWords, record.PacketFilter);
    // Loading only ever disables the range; checking its row enables it.
    if (record.PacketFilter.UserRangeInForce == 0)
        m_RangeEnabled = false;
    m_Minimum = std::to_string(static_cast<int32_t>(record.PacketFilter.RangeMinimum));
    m_Maximum = std::to_string(static_cast<int32_t>(record.PacketFilter.RangeMaximum));
}

void CPacketFiltersPageModel::StoreFields(CAPTURE_FILTER_PROFILE& record)
{
    StoreTree(m_Sizes, kSizeWords, &record.PacketFilter);
    StoreTree(m_Frames, kFrameWords, &record.PacketFilter);
    if (m_Sizes.GetCheck(ID_USER_DEFINED_RANGE)) {
        std::string trimmed;
        GetTrimmedText(m_Minimum.c_str(), &trimmed);
        record.PacketFilter.RangeMinimum = static_cast<DWORD>(std::atoi(trimmed.c_str()));
        GetTrimmedText(m_Maximum.c_str(), &trimmed);
        record.PacketFilter.RangeMaximum = static_cast<DWORD>(std::atoi(trimmed.c_str()));
    }
}

std::string CPacketFiltersPageModel::FourDigits(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 4)
            digits += c;
    return digits;
}

BOOL CPacketFiltersPageModel::Leave(PAGE_MESSAGE* message) const
{
    if (!m_Sizes.GetCheck(ID_USER_DEFINED_RANGE))
        return TRUE;
    std::string trimmed;
    std::string why;
    if (!ValidateIntRangeTrimmed(m_Minimum.c_str(), PACKET_RANGE_LOWEST, PACKET_RANGE_HIGHEST, &trimmed, &why)) {
        *message = {IDS_INT_RANGE, why, IDC_RANGE_MINIMUM};
        return FALSE;
    }
    const int minimum = std::atoi(trimmed.c_str());
    if (!ValidateIntRangeTrimmed(m_Maximum.c_str(), minimum, PACKET_RANGE_HIGHEST, &trimmed, &why)) {
        *message = {IDS_INT_RANGE, why, IDC_RANGE_MAXIMUM};
        return FALSE;
    }
    return TRUE;
}
