#pragma once
// A digits-only edit with a spin button beside it, as the filter pages use for their counts: the
// edit holds what the user typed (checked when the page is left), the arrows step the number within
// the range. The edit takes editId, the arrows spinId.
#include <string>

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

class CSpinEdit {
public:
    CSpinEdit(wxWindow* parent, int editId, int spinId, int digits, int minimum, int maximum);

    wxTextCtrl* Edit() const { return m_Edit; }
    wxSpinButton* Spin() const { return m_Spin; }
    // The edit and its arrows side by side.
    wxSizer* MakeSizer() const;

    void SetRange(int minimum, int maximum);
    std::string GetText() const { return m_Edit->GetValue().utf8_string(); }
    void SetText(const std::string& text) { m_Edit->ChangeValue(wxString::FromUTF8(text)); }
    void Enable(bool on);

private:
    void Step(int delta);

    wxTextCtrl* m_Edit;
    wxSpinButton* m_Spin;
    int m_Minimum;
    int m_Maximum;
};
