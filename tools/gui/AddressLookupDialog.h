#pragma once
// "IP Quillet": the address look-up tool. Start runs one look-up on a worker thread (route trace,
// network WHOIS through the cache, reverse names, the target's domain WHOIS); the worker posts
// copies of what it finds and the dialog owns the hop table it shows.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AddressHistory.h"
#include "AddressLookup.h"
#include "ToolServices.h"
#include "WhoisCache.h"

class IWhoisClient;

class CAddressLookupDialog : public wxDialog {
public:
    CAddressLookupDialog(wxWindow* parent, const TOOL_SERVICES& services);
    ~CAddressLookupDialog() override;

    // An IPv4 address (first four bytes) the address box shows when the dialog opens.
    void SetTargetAddress(const BYTE* address);

    // Start, or Stop while a look-up runs.
    void OnStart();
    bool IsRunning() const { return m_Running; }
    const std::vector<TRACE_HOP>& Hops() const { return m_Hops; }
    wxString GetStatusText() const { return m_Status->GetLabel(); }
    wxComboBox* AddressBox() const { return m_Address; }
    wxTextCtrl* NetworkBox() const { return m_Network; }
    wxTextCtrl* WhoisBox() const { return m_Whois; }
    wxListCtrl* HopList() const { return m_HopList; }
    CWhoisCache& Cache() { return m_Cache; }
    // The WHOIS client the look-ups use instead of the network's (the window tests' local server).
    void SetWhoisClient(IWhoisClient* client) { m_WhoisOverride = client; }

    void Copy();
    void SaveAs();

private:
    class HopListCtrl;
    class Sink;
    void StopWorker();
    void SetRunning(bool running);
    void ShowHopNetwork(long row);
    void OnHop(size_t index, const TRACE_HOP& hop);
    void OnFinished();

    TOOL_SERVICES m_Services;
    wxComboBox* m_Address = nullptr;
    wxButton* m_Start = nullptr;
    wxButton* m_Close = nullptr;
    wxButton* m_Copy = nullptr;
    wxButton* m_SaveAs = nullptr;
    wxListCtrl* m_HopList = nullptr;
    wxNotebook* m_Tabs = nullptr;
    wxTextCtrl* m_Network = nullptr;
    wxTextCtrl* m_Whois = nullptr;
    wxStaticText* m_Status = nullptr;

    CAddressHistory m_History;
    CWhoisCache m_Cache;
    std::vector<TRACE_HOP> m_Hops;
    std::unique_ptr<Sink> m_Sink;
    std::thread m_Worker;
    std::atomic<bool> m_Stop{false};
    bool m_Running = false;
    IWhoisClient* m_WhoisOverride = nullptr;
};
