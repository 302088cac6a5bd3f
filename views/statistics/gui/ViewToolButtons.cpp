#include "ViewToolButtons.h"

#include <wx/artprov.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "SeverityPictures.h"
#include "ViewEx.h"
#include "ProgramPictures.h"
#include "ViewToolBar.h"

namespace {

struct TOOL_LOOK {
    UINT Command;
    const char* Picture;  // the theme's picture; nullptr where the program draws its own
    const char* Tip;
};

constexpr TOOL_LOOK kToolLooks[] = {
    {ID_STATISTICS_FILTERS, wxART_LIST_VIEW, "Network Statistics Filters"},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, wxART_FILE_SAVE_AS, "Save as Tab Delimited"},
    {ID_SAVE_VIEW_AS_HTML, nullptr, "Save as HTML"},
    {ID_SAVE_VIEW_AS_XML, nullptr, "Save as XML"},
    {ID_FILE_PRINT, wxART_PRINT, "Print"},
    {ID_EDIT_COPY, wxART_COPY, "Copy"},
    {ID_EDIT_FIND, wxART_FIND, "Find"},
    {ID_PAUSE_ACTIVE_VIEW, wxART_CROSS_MARK, "Pause Current View"},
    {ID_EXPAND_ALL, wxART_PLUS, "Expand All"},
    {ID_COLLAPSE_ALL, wxART_MINUS, "Collapse All"},
    {ID_AUTO_SCROLL, wxART_GO_DOWN, "Auto Scroll"},
    {ID_QUICK_CAPTURE, wxART_EXECUTABLE_FILE, "QuickCapture"},
    {ID_MAKE_CAPTURE_FILTER, wxART_NEW, "Make Capture Filter from Item"},
    {ID_MAXIMIZE_PANE, wxART_FULL_SCREEN, "Maximize Pane"},
    {ID_RESTORE_PANES, wxART_GO_BACK, "Restore Pane"},
    {ID_RESET_HISTORY_VIEW, wxART_DELETE, "Reset History View"},
    // The severity buttons show the severities' own pictures.
    {ID_SHOW_INFORMATION_EVENTS, nullptr, "Show Information events"},
    {ID_SHOW_NOTICE_EVENTS, nullptr, "Show Notice events"},
    {ID_SHOW_WARNING_EVENTS, nullptr, "Show Warning events"},
    {ID_SHOW_CRITICAL_EVENTS, nullptr, "Show Critical events"},
};

const TOOL_LOOK& LookOf(UINT command)
{
    for (const TOOL_LOOK& look : kToolLooks)
        if (look.Command == command)
            return look;
    return kToolLooks[0];
}

bool IsSeverityButton(UINT command)
{
    return command >= ID_SHOW_INFORMATION_EVENTS && command <= ID_SHOW_CRITICAL_EVENTS;
}

}  // namespace

CViewToolBar* CreateViewToolButtons(wxWindow* parent, CViewEx* owner, int toolBarId, std::span<const UINT> buttons)
{
    const bool texts = std::any_of(buttons.begin(), buttons.end(), IsSeverityButton);
    auto* bar = new CViewToolBar(parent, toolBarId,
                                 wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | (texts ? wxTB_HORZ_TEXT : 0));
    bar->SetToolBitmapSize(wxSize(16, 16));
    for (UINT command : buttons) {
        if (command == 0) {
            bar->AddSeparator();
            continue;
        }
        const TOOL_LOOK& look = LookOf(command);
        const bool toggles = IsSeverityButton(command) || command == ID_PAUSE_ACTIVE_VIEW || command == ID_AUTO_SCROLL;
        const wxBitmap picture =
            IsSeverityButton(command)
                ? SeverityPictureBitmap(static_cast<int>(command - ID_SHOW_INFORMATION_EVENTS))
                : ToolPicture(command, look.Picture);
        bar->AddTool(ToWxId(command), IsSeverityButton(command) ? "0" : "", picture, look.Tip,
                     toggles ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    bar->SetOwner(owner);
    bar->SetRouteCommandsViaFrame(false);
    bar->Realize();
    return bar;
}

CViewToolBar* CreateViewToolButtons(CViewEx* view, int toolBarId, std::span<const UINT> buttons)
{
    return CreateViewToolButtons(view, view, toolBarId, buttons);
}

void RouteToolbarToView(CViewEx* view)
{
    view->Bind(wxEVT_UPDATE_UI, [view](wxUpdateUIEvent& event) {
        bool enabled = false;
        bool checked = false;
        if (dynamic_cast<wxToolBar*>(event.GetEventObject()) == nullptr ||
            !view->GetCommandState(FromWxId(event.GetId()), &enabled, &checked)) {
            event.Skip();
            return;
        }
        event.Enable(enabled);
        event.Check(checked);
    });
    view->Bind(wxEVT_TOOL, [view](wxCommandEvent& event) {
        if (dynamic_cast<wxToolBar*>(event.GetEventObject()) == nullptr || !view->RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
}
