#pragma once
// The store of named capture filter profiles (CAPTURE.FLT), the working profile that the next capture
// uses, and the builders of a profile from a list item and from the capture wizard's answers.
#include <string>

#include "CaptureFilterProfile.h"
#include "DiagnosisEventTable.h"
#include "FilterProfileStore.h"

// What building a profile from a list item asks of the port definitions: either port equals one of
// the service's ports with the transport of the IP protocol (6 TCP, 17 UDP).
class IServiceMatcher {
public:
    virtual ~IServiceMatcher() = default;
    virtual BOOL MatchService(UINT portA, UINT portB, int ipProtocol, int service) const = 0;
};

struct CaptureProfileTraits {
    using Record = CAPTURE_FILTER_PROFILE;
    static constexpr const char* kFileName = "CAPTURE.FLT";
    static constexpr const char* kShippedName = "CAPTURE.DEF";
    static constexpr DWORD kVersion = 0x502;
    static constexpr DWORD kOldestVersion = 0x500;
    static void SetDefaults(Record& record);
    static size_t RecordBytes(DWORD version);
    static void Convert(DWORD version, const BYTE* bytes, Record& record);
    static bool Check(Record& record, std::string* why);
    static void PrepareShipped(Record& record);
    static void StripForShipping(Record& record);
};

// The list row that MakeFromItem builds a capture filter for. Addresses are nullptr when the row has
// none (node 1 then means the adapter's own address, node 2 any address); ports are -1 when unknown.
struct CAPTURE_ITEM {
    int EtherType = 0;
    int SubType = -1;       // IP protocol, SNAP protocol id, NCP request type or NLSP packet type
    int LinkType = -1;      // LLC service access point word or XNS packet type
    const BYTE* Address1 = nullptr;
    const BYTE* Address2 = nullptr;
    int Port1 = -1;         // TCP/UDP ports or IPX sockets
    int Port2 = -1;
};

class CCaptureFilterProfiles : public CFilterProfileStore<CaptureProfileTraits> {
public:
    static CAPTURE_FILTER_PROFILE* SetDefaults(CAPTURE_FILTER_PROFILE* record);
    // The program's folder followed by "DATA.TXT": the default of the data file path.
    static std::string DefaultDataFilePath();

    static void SelectProtocolFamily(int etherType, DWORD* flags);
    static void SelectTCPRows(int etherType, DWORD* flags, int value);
    static void SelectUDPRows(int etherType, DWORD* flags, int value);
    static void SetAllProtocols(DWORD* flags, int value);

    // Builds the profile that captures one list row's traffic, makes it the default profile and the
    // working profile, and copies it out.
    BOOL MakeFromItem(const IServiceMatcher& ports, const CAPTURE_ITEM& item, CAPTURE_FILTER_PROFILE* out);
    // Builds the profile of the capture wizard's answers, makes it the default profile and the working
    // profile, and copies it out.
    BOOL MakeFromWizard(const CAPTURE_WIZARD_SETTINGS& settings, CAPTURE_FILTER_PROFILE* out);
    static void WizardDefaults(CAPTURE_WIZARD_SETTINGS* settings);

    static const DIAGNOSIS_EVENT_KIND* GetDiagnosisEventTable(int* count);
    static const char* GetDiagnosisEventName(UINT kind);
};
