#include "SpinEdit.h"

#include <algorithm>
#include <cstdlib>

CSpinEdit::CSpinEdit(wxWindow* parent, int editId, int spinId, int digits, int minimum, int maximum)
    : m_Minimum(minimum), m_Maximum(maximum)
{
    m_Edit = new wxTextCtrl(parent, editId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            wxTextValidator(wxFILTER_DIGITS));
    m_Edit->SetMaxLength(static_cast<unsigned long>(digits));
    m_Edit->SetInitialSize(m_Edit->GetSizeFromTextSize(m_Edit->GetTextExtent(wxString('9', digits + 1)).x));
    m_Spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The arrows step the edit's number; the button keeps no value of its own.
    m_Spin->SetRange(-1, 1);
    m_Spin->SetValue(0);
    m_Spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
        Step(1);
        event.Veto();
    });
    m_Spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
        Step(-1);
        event.Veto();
    });
}

wxSizer* CSpinEdit::MakeSizer() const
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_Edit, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_Spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    return sizer;
}

void CSpinEdit::SetRange(int minimum, int maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
}

void CSpinEdit::Enable(bool on)
{
    m_Edit->Enable(on);
    m_Spin->Enable(on);
}

void CSpinEdit::Step(int delta)
{
    const long typed = std::strtol(GetText().c_str(), nullptr, 10);
    const long next = std::clamp<long>(typed + delta, m_Minimum, m_Maximum);
    m_Edit->SetValue(wxString::Format("%ld", next));
}
