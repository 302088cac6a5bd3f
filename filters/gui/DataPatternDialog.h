#pragma once
// The "Data Pattern" dialog: the window over CDataPatternEditor. A description, where the compared
// bytes start and at which offset, and one of three kinds: hex bytes in a hex editor of a chosen
// size, a text string, or a numeric value of 8, 16 or 32 bits with its comparison and byte order.
// The kind's radio button enables its controls. OK runs the model's checks; a refusal shows its
// message (or beeps) and the dialog stays.
#include <wx/dialog.h>

#include "DataPatternEditor.h"

class CHexEditBase;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

class CDataPatternDialog : public wxDialog {
public:
    CDataPatternDialog(wxWindow* parent, const DATA_PATTERN* pattern);

    const DATA_PATTERN& GetPattern() const { return m_Editor.GetPattern(); }
    CDataPatternEditor& Editor() { return m_Editor; }
    CHexEditBase* GetHexEditor() const { return m_Hex; }

    // What OK does: true when the dialog closes.
    bool Accept();

private:
    void ControlsFromEditor();
    void EnableByKind();
    void ModelFromControls();
    void OnKind(DWORD kind);
    void OnHexSize();
    void OnOk(wxCommandEvent& event);

    CDataPatternEditor m_Editor;
    wxTextCtrl* m_Description = nullptr;
    wxChoice* m_Start = nullptr;
    wxTextCtrl* m_Offset = nullptr;
    wxSpinButton* m_OffsetSpin = nullptr;
    wxRadioButton* m_Kind[3] = {};
    CHexEditBase* m_Hex = nullptr;
    wxTextCtrl* m_HexSize = nullptr;
    wxSpinButton* m_HexSizeSpin = nullptr;
    wxChoice* m_ByteLogic = nullptr;
    wxTextCtrl* m_String = nullptr;
    wxTextCtrl* m_Value = nullptr;
    wxChoice* m_ValueType = nullptr;
    wxChoice* m_ValueLogic = nullptr;
    wxCheckBox* m_NetworkOrder = nullptr;
    bool m_Updating = false;
};
