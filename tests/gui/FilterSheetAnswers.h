#pragma once
// Answers the capture settings sheet that Start, New Capture and the settings commands open in a
// window test: once it shows, an optional step of the test runs on it (look at pages, edit them,
// take a screenshot), then its confirming button is pressed ("Start" / "Apply") as a click would,
// or it is cancelled. Installed for one test.
#include <functional>
#include <string>

#include <wx/modalhook.h>

#include "FiltersSheet.h"

namespace test_support {

class FilterSheetAnswers : public wxModalDialogHook {
public:
    using Step = std::function<void(CFiltersSheet& sheet)>;

    FilterSheetAnswers() { Register(); }
    ~FilterSheetAnswers() override { Unregister(); }

    // What the next sheets get: the step (may be empty) and whether they are confirmed.
    void Answer(Step step, bool confirm = true)
    {
        m_Step = std::move(step);
        m_Confirm = confirm;
    }
    int Shown() const { return m_Shown; }
    // The caption and confirming button's text of the last sheet shown.
    const std::string& LastCaption() const { return m_Caption; }
    const std::string& LastConfirmText() const { return m_ConfirmText; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* sheet = dynamic_cast<CFiltersSheet*>(dialog);
        if (sheet == nullptr)
            return wxID_NONE;
        ++m_Shown;
        sheet->CallAfter([this, sheet] {
            m_Caption = sheet->GetTitle().utf8_string();
            if (wxWindow* confirm = sheet->FindWindow(wxID_OK))
                m_ConfirmText = confirm->GetLabel().utf8_string();
            if (m_Step)
                m_Step(*sheet);
            if (!sheet->IsModal())
                return;
            if (m_Confirm) {
                wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                click.SetEventObject(sheet->FindWindow(wxID_OK));
                sheet->ProcessWindowEvent(click);
            }
            // A page that refused to be left keeps the sheet open: the test ends it.
            if (sheet->IsModal())
                sheet->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    Step m_Step;
    bool m_Confirm = true;
    int m_Shown = 0;
    std::string m_Caption;
    std::string m_ConfirmText;
};

}  // namespace test_support
