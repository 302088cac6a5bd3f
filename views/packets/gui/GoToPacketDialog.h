#pragma once
// "Go to Packet Number": asks for a packet number from 1 to the number of packets in the document.
#include <wx/dialog.h>
#include <wx/textctrl.h>

class CLocaleFormatter;

class CGoToPacketDialog : public wxDialog {
public:
    // number presets the edit; total is the highest number accepted, shown grouped by the formatter
    // (plain digits without one).
    CGoToPacketDialog(wxWindow* parent, int number, int total, const CLocaleFormatter* formatter);

    // After OK: the chosen number.
    int GetPacketNumber() const { return m_Number; }
    wxTextCtrl* NumberEdit() const { return m_Edit; }
    // The OK button's check: true (and the number kept) for a number in range; otherwise the
    // warning is shown and the edit gets the focus.
    bool Validate() override;

private:
    wxTextCtrl* m_Edit = nullptr;
    int m_Number;
    int m_Total;
};
