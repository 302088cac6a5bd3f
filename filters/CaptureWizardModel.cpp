#include "CaptureWizardModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "CaptureOptionsPageModel.h"
#include "FieldValidators.h"
#include "NumberText.h"
#include "PacketFiltersPageModel.h"

CCaptureWizardModel::CCaptureWizardModel(const CAPTURE_WIZARD_SETTINGS& settings, DWORD defaultBufferKB)
    : m_Settings(settings),
      m_PortSwitch(settings.PortRuleOn != 0),
      m_AddressSwitch(settings.AddressRuleOn != 0),
      m_MaximumKB(std::max<DWORD>(defaultBufferKB, 1024)),
      m_BufferKB(settings.Buffer.SizeKB),
      m_Mode(settings.Buffer.Mode != 0 ? 1 : 0)
{
    m_Protocols.Build(GetProtocolTable().subspan(WIZARD_FIRST_PROTOCOL_ROW, WIZARD_PROTOCOL_ROWS));
    m_Protocols.LoadFlags(m_Settings.ProtocolFlags + WIZARD_FIRST_PROTOCOL_ROW, WIZARD_PROTOCOL_ROWS);

    m_Ports.Begin(m_Settings.PortRule);

    // The wizard's address rule is always one of IPv4 addresses.
    ADDRESS_FILTER_RULE rule = m_Settings.AddressRule;
    rule.Nodes.Kind = ADDRESS_KIND_IPV4;
    m_Addresses.Begin(rule);

    m_Sizes.Build(CPacketFiltersPageModel::SizeRows());
    CPacketFiltersPageModel::LoadTree(m_Sizes, CPacketFiltersPageModel::SizeWords(), m_Settings.PacketFilter);
    m_Minimum = std::to_string(static_cast<int32_t>(m_Settings.PacketFilter.RangeMinimum));
    m_Maximum = std::to_string(static_cast<int32_t>(m_Settings.PacketFilter.RangeMaximum));
}

bool CCaptureWizardModel::LeaveProtocols(PAGE_MESSAGE* message)
{
    if (m_Protocols.CountChecked() == 0) {
        *message = {MSG_NO_IP_PROTOCOL, "At least one IP protocol must be selected.", IDC_WIZARD_PROTOCOL_TREE};
        return false;
    }
    m_Protocols.StoreFlags(m_Settings.ProtocolFlags + WIZARD_FIRST_PROTOCOL_ROW, WIZARD_PROTOCOL_ROWS);
    return true;
}

bool CCaptureWizardModel::LeavePorts(PAGE_MESSAGE* message)
{
    if (m_PortSwitch) {
        if (!m_Ports.Accept(message))
            return false;
        m_Settings.PortRule = m_Ports.GetRule();
    } else {
        // Only the protocol name is taken from controls that are switched off.
        const std::string name = m_Ports.GetProtocolText(m_Ports.GetSelectedProtocol());
        SetProfileNameField(m_Settings.PortRule.ProtocolName, sizeof(m_Settings.PortRule.ProtocolName), name.c_str());
    }
    m_Settings.PortRuleOn = m_PortSwitch ? 1 : 0;
    return true;
}

bool CCaptureWizardModel::LeaveAddresses(PAGE_MESSAGE* message)
{
    if (m_AddressSwitch) {
        if (!m_Addresses.Accept(message))
            return false;
        m_Settings.AddressRule = m_Addresses.GetRule();
        m_Settings.AddressRule.Nodes.Kind = ADDRESS_KIND_IPV4;
    }
    m_Settings.AddressRuleOn = m_AddressSwitch ? 1 : 0;
    return true;
}

void CCaptureWizardModel::SetBufferKB(DWORD kb)
{
    m_BufferKB = std::clamp(kb, GetSliderMinimum(), m_MaximumKB);
}

std::string CCaptureWizardModel::GetSizeLabel() const
{
    char grouped[32];
    FormatIntGrouped(static_cast<int32_t>(m_BufferKB), grouped, sizeof(grouped));
    return std::string("(") + grouped + " KB)";
}

bool CCaptureWizardModel::IsRangeEnabled() const
{
    return m_Sizes.GetCheck(ID_USER_DEFINED_RANGE);
}

std::string CCaptureWizardModel::FourDigits(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 4)
            digits += c;
    return digits;
}

bool CCaptureWizardModel::Finish(const BufferFitter& fit, PAGE_MESSAGE* message)
{
    std::string text;
    if (const UINT id = FitCaptureBuffer(&m_BufferKB, GetSliderMinimum(), fit, &text); id != 0) {
        *message = {id, text, IDC_WIZARD_BUFFER_SLIDER};
        return false;
    }
    int minimum = 0;
    int maximum = 0;
    if (IsRangeEnabled()) {
        std::string trimmed;
        if (!ValidateIntRangeTrimmed(m_Minimum.c_str(), PACKET_RANGE_LOWEST, PACKET_RANGE_HIGHEST, &trimmed, &text)) {
            *message = {IDS_INT_RANGE, text, IDC_RANGE_MINIMUM};
            return false;
        }
        minimum = std::atoi(trimmed.c_str());
        if (!ValidateIntRangeTrimmed(m_Maximum.c_str(), minimum, PACKET_RANGE_HIGHEST, &trimmed, &text)) {
            *message = {IDS_INT_RANGE, text, IDC_RANGE_MAXIMUM};
            return false;
        }
        maximum = std::atoi(trimmed.c_str());
    }
    m_Settings.Buffer.SizeKB = m_BufferKB;
    m_Settings.Buffer.Mode = m_Mode;
    CPacketFiltersPageModel::StoreTree(m_Sizes, CPacketFiltersPageModel::SizeWords(), &m_Settings.PacketFilter);
    if (IsRangeEnabled()) {
        m_Settings.PacketFilter.RangeMinimum = static_cast<DWORD>(minimum);
        m_Settings.PacketFilter.RangeMaximum = static_cast<DWORD>(maximum);
    }
    return true;
}
