#pragma once
// The "Packets" page without its window: two check-box trees over the capture filter's packet
// block of a copy of the working profile ("Packet Sizes and Types" and "Frame and Address Types"),
// and the user-defined size range. The three "in force" words are neither shown nor changed.
#include <span>
#include <string>

#include "CaptureFilterProfiles.h"
#include "CheckOptionTree.h"
#include "PageMessage.h"
#include "ProfilePageModel.h"

constexpr int IDC_RANGE_MINIMUM = 1024;
constexpr int IDC_RANGE_MAXIMUM = 1031;
constexpr int ID_USER_DEFINED_RANGE = 1029;  // item of the sizes tree
constexpr int PACKET_RANGE_LOWEST = 14;
constexpr int PACKET_RANGE_HIGHEST = 1514;

class CPacketFiltersPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    explicit CPacketFiltersPageModel(CCaptureFilterProfiles& store);

    // The rows of each tree and, by row, the index of its word among the 24 words of the packet
    // block (-1 for a group row).
    static std::span<const PROTOCOL_TABLE_ENTRY> SizeRows();
    static std::span<const int> SizeWords();
    static std::span<const PROTOCOL_TABLE_ENTRY> FrameRows();
    static std::span<const int> FrameWords();

    // A tree's checks from the block's words, and back (the capture wizard's sizes tree too).
    static void LoadTree(CCheckOptionTree& tree, std::span<const int> words, const PACKET_FILTER_BLOCK& block);
    static void StoreTree(const CCheckOptionTree& tree, std::span<const int> words, PACKET_FILTER_BLOCK* block);

    CCheckOptionTree& SizeTree() { return m_Sizes; }
    CCheckOptionTree& FrameTree() { return m_Frames; }

    bool IsRangeEnabled() const { return m_RangeEnabled; }
    const std::string& GetMinimumText() const { return m_Minimum; }
    const std::string& GetMaximumText() const { return m_Maximum; }
    // The edits take at most four digits.
    void SetMinimumText(const std::string& text) { m_Minimum = FourDigits(text); }
    void SetMaximumText(const std::string& text) { m_Maximum = FourDigits(text); }

    // Leaving the page: with the user range checked, the minimum in 14..1514 and the maximum between
    // the minimum and 1514; FALSE with message 1171 and the edit.
    BOOL Leave(PAGE_MESSAGE* message) const;

protected:
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override;
    // Every row's word = its check; with "User defined (see Packet Size)" checked the range = the
    // numbers of the two edits. The range is not checked here, only on leaving.
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override;

private:
    static std::string FourDigits(const std::string& text);

    CCheckOptionTree m_Sizes;
    CCheckOptionTree m_Frames;
    bool m_RangeEnabled = true;
    std::string m_Minimum;
    std::string m_Maximum;
};
