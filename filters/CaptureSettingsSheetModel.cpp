#include "CaptureSettingsSheetModel.h"

#include <cstddef>
#include <iterator>

namespace {

#define SECTION(first, last) \
    PROFILE_SECTION { offsetof(CAPTURE_FILTER_PROFILE, first), offsetof(CAPTURE_FILTER_PROFILE, last) + sizeof(CAPTURE_FILTER_PROFILE::last) - offsetof(CAPTURE_FILTER_PROFILE, first) }

struct PAGE_ROW {
    const char* Title;
    UINT Icon;
};

constexpr PAGE_ROW kPages[] = {
    {"Settings", 334}, {"Addresses", 336}, {"Protocols", 337}, {"Packets", 351},
    {"Patterns", 350}, {"Diagnosis", 352}, {"Triggers", 339},
};
static_assert(std::size(kPages) == CCaptureSettingsSheetModel::PAGE_SLOTS);

std::vector<std::vector<PROFILE_SECTION>> BuildSections()
{
    return {
        // Settings: buffer options, capture to disk.
        {SECTION(Buffer, Buffer), SECTION(CaptureFile, CaptureFile)},
        // Addresses: the rule count, the rules.
        {SECTION(AddressRuleCount, AddressRuleCount), SECTION(AddressRules, AddressRules)},
        // Protocols: payload only, protocol flags, the port rule count with the word after it, the rules.
        {SECTION(PayloadOnly, PayloadOnly), SECTION(ProtocolFlags, ProtocolFlags),
         SECTION(PortRuleCount, Reserved6900), SECTION(PortRules, PortRules)},
        // Packets.
        {SECTION(PacketFilter, PacketFilter)},
        // Patterns: count and combination, the patterns.
        {SECTION(DataPatternCount, PatternCombination), SECTION(DataPatterns, DataPatterns)},
        // Diagnosis: the event settings to the end of the record.
        {SECTION(Diagnosis, SecondCaptureFile)},
        // Triggers: the whole trigger section with its group count.
        {SECTION(Reserved7932, TriggerGroupCount)},
    };
}

#undef SECTION

}  // namespace

int CCaptureSettingsSheetModel::s_LastFilterPage = 0;

CCaptureSettingsSheetModel::CCaptureSettingsSheetModel(CCaptureFilterProfiles& store,
                                                       CaptureSheetEngineState engineState, bool liveCaptureWindow)
    : CProfileSheetModel(store, BuildSections()), m_EngineState(engineState),
      m_LiveCaptureWindow(liveCaptureWindow), m_ActivePage(0)
{
    m_ActivePage = GetFirstPage();
}

std::string CCaptureSettingsSheetModel::Caption(const char* captureWindowTitle)
{
    if (captureWindowTitle == nullptr)
        return "Capture Settings";
    return std::string("Settings for [") + captureWindowTitle + "]";
}

const char* CCaptureSettingsSheetModel::PageTitle(int slot)
{
    return slot >= 0 && slot < PAGE_SLOTS ? kPages[slot].Title : "";
}

UINT CCaptureSettingsSheetModel::PageIcon(int slot)
{
    return slot >= 0 && slot < PAGE_SLOTS ? kPages[slot].Icon : 0;
}

const std::vector<PROFILE_SECTION>& CCaptureSettingsSheetModel::PageSections(int slot)
{
    static const std::vector<std::vector<PROFILE_SECTION>> sections = BuildSections();
    return sections.at(slot);
}

int CCaptureSettingsSheetModel::GetFirstPage() const
{
    return s_LastFilterPage >= 0 && s_LastFilterPage < GetPageCount() ? s_LastFilterPage : 0;
}

void CCaptureSettingsSheetModel::BeforeConfirm()
{
    m_ResetWindowContents = IsResetBoxEnabled() && m_ResetBox;
    s_LastFilterPage = m_ActivePage;
}
