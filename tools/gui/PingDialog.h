#pragma once
// "Ping Remote Host": a series of echo requests to one host on a worker thread, each answer listed
// with the running statistics. The worker posts copies; the dialog owns its rows and figures.
#include <atomic>
#include <memory>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "AddressHistory.h"
#include "PingSeries.h"
#include "ToolServices.h"

class IEchoProber;

class CPingDialog : public wxDialog {
public:
    CPingDialog(wxWindow* parent, const TOOL_SERVICES& services);
    ~CPingDialog() override;

    // The box shows the address's name from the names database, else the dotted address.
    void SetTargetAddress(const BYTE* address);
    // Start, or Stop while a series runs.
    void OnStart();
    bool IsRunning() const { return m_Running; }
    const CPingRows& Rows() const { return m_Rows; }
    const PING_STATISTICS& Statistics() const { return m_Statistics; }
    wxComboBox* AddressBox() const { return m_Address; }
    wxTextCtrl* SizeBox() const { return m_Size; }
    wxTextCtrl* TtlBox() const { return m_Ttl; }
    wxTextCtrl* CountBox() const { return m_Count; }
    wxCheckBox* InfiniteBox() const { return m_Infinite; }
    wxListCtrl* RequestList() const { return m_List; }
    wxString ValueText(int figure) const { return m_Values[figure]->GetLabel(); }
    // The pause after each reply (the window tests shorten it).
    void SetReplyPause(int milliseconds) { m_ReplyPauseMs = milliseconds; }

    void Copy();
    void SaveAs();
    // Close: the boxes' numbers go to the settings as typed, without a range check.
    void StoreSettings();

private:
    class RequestListCtrl;
    class Sink;
    void StopWorker();
    void SetRunning(bool running);
    void OnRequest(const PING_ROW& row, const PING_STATISTICS& statistics);
    void ShowStatistics();

    TOOL_SERVICES m_Services;
    wxComboBox* m_Address = nullptr;
    wxButton* m_Start = nullptr;
    wxButton* m_Close = nullptr;
    wxButton* m_Copy = nullptr;
    wxButton* m_SaveAs = nullptr;
    wxListCtrl* m_List = nullptr;
    wxTextCtrl* m_Size = nullptr;
    wxTextCtrl* m_Ttl = nullptr;
    wxTextCtrl* m_Count = nullptr;
    wxCheckBox* m_Infinite = nullptr;
    wxStaticText* m_Values[6] = {};  // Sent, Received, Lost, Minimum, Average, Maximum

    CAddressHistory m_History;
    CPingRows m_Rows;
    PING_STATISTICS m_Statistics;
    std::unique_ptr<Sink> m_Sink;
    std::thread m_Worker;
    std::atomic<bool> m_Stop{false};
    bool m_Running = false;
    int m_ReplyPauseMs = PING_REPLY_PAUSE_MS;
};
