#pragma once
// What both filter sheets do as windows over their sheet model: one tab per page slot the sheet
// holds; a page is loaded (and so takes part in the assembly) when its tab is first shown; leaving a
// tab runs the page's leave step and a refusal keeps the tab; the confirming button runs the active
// page's leave step, whose confirm step asks once to save a changed named profile; Cancel returns
// the store to its state when the sheet opened. The pages' profile row reaches the sheet through
// IProfileSheetHost.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <wx/artprov.h>
#include <wx/bookctrl.h>
#include <wx/msgdlg.h>

#include "ApplicationInfo.h"
#include "CustomPropertySheet.h"
#include "ProfilePageWnd.h"
#include "ProfileSheetModel.h"
#include "SaveProfileDialog.h"

constexpr const char* PROFILE_MODIFIED_TEXT = "Filter Profile has been modified. Do you want to save it?";

template <class STORE>
class CProfileSheetWnd : public CCustomPropertySheet, public IProfileSheetHost {
public:
    using PageWnd = CProfilePageWnd<STORE>;

    CProfileSheetWnd(const wxString& caption, wxWindow* parent, CProfileSheetModel<STORE>& model)
        : CCustomPropertySheet(caption, parent), m_Model(model)
    {
        GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
            if (m_Switching)
                return;
            PageWnd* leaving = LoadedPageAt(event.GetOldSelection());
            if (leaving != nullptr && !leaving->LeavePage())
                event.Veto();
        });
        GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            EnsureLoaded(event.GetSelection());
            event.Skip();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); }, wxID_OK);
    }

    // The window of slot's page; nullptr for a slot without one.
    PageWnd* GetSlotPage(int slot) const
    {
        for (const Tab& tab : m_Tabs)
            if (tab.Slot == slot)
                return tab.Page;
        return nullptr;
    }
    // The tab of slot, or -1.
    int TabOfSlot(int slot) const
    {
        for (size_t i = 0; i < m_Tabs.size(); ++i)
            if (m_Tabs[i].Slot == slot)
                return static_cast<int>(i);
        return -1;
    }
    int GetActiveSlot() const
    {
        const int tab = GetBookCtrl()->GetSelection();
        return tab >= 0 && tab < static_cast<int>(m_Tabs.size()) ? m_Tabs[tab].Slot : -1;
    }
    // Shows slot's tab as a click on it would (the leave step of the page shown first).
    bool ShowSlot(int slot)
    {
        const int tab = TabOfSlot(slot);
        if (tab < 0)
            return false;
        GetBookCtrl()->SetSelection(static_cast<size_t>(tab));
        return GetBookCtrl()->GetSelection() == tab;
    }

    // IProfileSheetHost. Combo events arrive while the combo is being used: the pages are redrawn
    // after the event, as a posted reload would.
    void SelectProfile(int n) override
    {
        if (m_Model.SelectProfile(n))
            CallAfter([this] { ReloadPages(); });
    }
    void SaveProfileAs() override
    {
        if (ShowSaveDialog())
            CallAfter([this] { ReloadPages(); });
    }
    void DeleteProfile() override
    {
        if (!m_Model.DeleteSelected())
            ShowStoreMessage();
        CallAfter([this] { ReloadPages(); });
    }
    void RefuseLeave() override
    {
        m_Model.RefuseLeave();
        m_bClosingWithOk = FALSE;
    }
    void ConfirmStep() override
    {
        if (!m_Model.IsConfirming())
            return;
        BeforeConfirmStep();
        TakeControls();
        m_Model.ConfirmStep([this] {
            const int answer = wxMessageBox(PROFILE_MODIFIED_TEXT, APPLICATION_TITLE, wxYES_NO | wxICON_WARNING, this);
            if (answer == wxYES)
                ShowSaveDialog();
        });
    }

    // The "Save Filter Profile as" dialog; true when it stored the pages.
    bool ShowSaveDialog()
    {
        CSaveProfileDialog<STORE> dialog(this, m_Model.GetStore(), [this](const std::string& name) {
            TakeControls();
            const BOOL saved = m_Model.SaveAs(name);
            if (!saved)
                ShowStoreMessage();
            return saved;
        });
        return dialog.ShowModal() == wxID_OK;
    }

    // Every loaded page draws the store's working record again.
    void ReloadPages()
    {
        for (const Tab& tab : m_Tabs)
            if (tab.Page != nullptr && tab.Loaded)
                tab.Page->LoadPage();
    }

    void EndModal(int code) override
    {
        if (code != wxID_OK)
            m_Model.Cancel();
        CCustomPropertySheet::EndModal(code);
    }

protected:
    // Adds the tab of slot holding page (nullptr: an empty tab, for a page that does not exist yet).
    void AddSlot(int slot, const wxString& title, PageWnd* page, const wxArtID& icon)
    {
        wxWindow* window = page;
        if (window == nullptr)
            window = new wxPanel(GetBookCtrl());
        if (page != nullptr)
            page->SetSheetHost(this);
        const wxBitmap bitmap = wxArtProvider::GetBitmap(icon, wxART_MENU, wxSize(16, 16));
        if (m_TabImages.GetSize() == wxSize(0, 0))
            m_TabImages.Create(16, 16, true);
        m_TabImages.Add(bitmap.IsOk() ? bitmap : wxBitmap(16, 16));
        GetBookCtrl()->AddPage(window, title);
        m_Tabs.push_back({slot, page, false});
    }

    // The tabs as large as the largest page, before the sheet is first laid out.
    void FitPages()
    {
        wxBookCtrlBase* book = GetBookCtrl();
        wxSize pages = book->GetMinSize();
        for (size_t tab = 0; tab < book->GetPageCount(); ++tab) {
            const wxSize best = book->GetPage(tab)->GetBestSize();
            pages.x = std::max(pages.x, best.x + FromDIP(12));
            pages.y = std::max(pages.y, best.y + FromDIP(48));
        }
        book->SetMinSize(pages);
    }

    // Opens on slot's tab (loading its page) once every tab is there.
    void OpenOnSlot(int slot)
    {
        wxBookCtrlBase* book = GetBookCtrl();

        int tab = TabOfSlot(slot);
        if (tab < 0)
            tab = 0;
        m_Switching = true;
        if (book->GetPageCount() > 0)
            book->ChangeSelection(static_cast<size_t>(tab));
        m_Switching = false;
        EnsureLoaded(tab);
    }

    // The confirm step is about to assemble: what the sheet itself takes (its own controls).
    virtual void BeforeConfirmStep() {}

    void ShowStoreMessage()
    {
        const std::string& message = m_Model.GetStore().GetMessage();
        if (!message.empty())
            wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
    }

private:
    struct Tab {
        int Slot;
        PageWnd* Page;
        bool Loaded;
    };

    PageWnd* LoadedPageAt(int tab) const
    {
        return tab >= 0 && tab < static_cast<int>(m_Tabs.size()) && m_Tabs[tab].Loaded ? m_Tabs[tab].Page : nullptr;
    }

    void EnsureLoaded(int tab)
    {
        if (tab < 0 || tab >= static_cast<int>(m_Tabs.size()))
            return;
        Tab& entry = m_Tabs[tab];
        if (entry.Page == nullptr || entry.Loaded)
            return;
        entry.Loaded = true;
        m_Model.AttachPage(entry.Slot, &entry.Page->GetModel());
        entry.Page->LoadPage();
    }

    // Every loaded page's controls into its model, before the assembly.
    void TakeControls()
    {
        for (const Tab& tab : m_Tabs)
            if (tab.Page != nullptr && tab.Loaded)
                tab.Page->ModelFromControls();
    }

    void OnConfirm()
    {
        m_Model.PressConfirm();
        m_bClosingWithOk = TRUE;
        PageWnd* active = LoadedPageAt(GetBookCtrl()->GetSelection());
        if (active != nullptr) {
            if (!active->LeavePage())
                return;
        } else {
            ConfirmStep();
        }
        EndModal(wxID_OK);
    }

    CProfileSheetModel<STORE>& m_Model;
    std::vector<Tab> m_Tabs;
    bool m_Switching = false;
};
