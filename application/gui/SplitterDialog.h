#pragma once
// A modeless dialog that shows views in a splitter: a child frame panel over the dialog's client
// area holds a two-pane splitter, and a derived dialog chooses the panes (the packet viewer puts its
// decoded tree above its hex dump). The frame follows the dialog's size. CSplitterStateHook keeps a
// splitter's pane sizes in the settings store.
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/splitter.h>

#include "ViewEx.h"

class CSettingsStore;

// The plain pane the dialog makes by default: it draws nothing.
class CSplitterDialogView : public CViewEx {
public:
    explicit CSplitterDialogView(wxWindow* parent);
    // The nearest ancestor that is a dialog, null when there is none.
    wxDialog* GetParentDialog() const;
};

class CSplitterDialog : public wxDialog {
public:
    CSplitterDialog(wxWindow* parent, const wxString& title, const wxSize& size = wxSize(600, 500));

    wxWindow* GetFrame() const { return m_Frame; }
    wxSplitterWindow* GetSplitter() const { return m_Splitter; }

protected:
    // Builds frame, splitter and panes; a derived dialog calls it from its constructor, after which
    // its own CreateSplitter and CreateViews run.
    void CreateContents();
    // A splitter of two rows (one column) or two columns (one row); false for other shapes.
    virtual bool CreateSplitter(int rows, int columns);
    // The panes: by default a CSplitterDialogView in row 0 and one in row 1. True when both exist.
    virtual bool CreateViews();

private:
    wxPanel* m_Frame = nullptr;
    wxSplitterWindow* m_Splitter = nullptr;
    int m_Rows = 2;
};

// Keeps the sizes of a two-pane splitter under "Windows\Splitters\<name>": LoadState gives them back,
// and the splitter's destruction writes them.
class CSplitterStateHook {
public:
    explicit CSplitterStateHook(CSettingsStore& store) : m_Store(store) {}
    // A hook that goes before its splitter writes the sizes then.
    ~CSplitterStateHook();
    CSplitterStateHook(const CSplitterStateHook&) = delete;
    CSplitterStateHook& operator=(const CSplitterStateHook&) = delete;

    void Attach(const std::string& name, wxSplitterWindow* splitter);
    void LoadState();
    void SaveState();

private:
    void OnDestroy(wxWindowDestroyEvent& event);

    CSettingsStore& m_Store;
    std::string m_Name;
    wxSplitterWindow* m_Splitter = nullptr;
};
