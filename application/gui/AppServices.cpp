#include "AppServices.h"

#include "AddressTools.h"
#include "AppServiceTexts.h"
#include "AppStatusBar.h"
#include "CaptureFilterProfiles.h"
#include "FollowStream.h"
#include "FollowStreamDialog.h"
#include "MainFrame.h"
#include "MenuDefinition.h"
#include "ProgramPictures.h"
#include "StatusTexts.h"
#include "ZelnaApp.h"

namespace {

CMainFrame* Frame()
{
    return wxTheApp != nullptr ? theApp().MainFrame() : nullptr;
}

}  // namespace

void BeginProgress(unsigned total)
{
    if (CMainFrame* frame = Frame())
        frame->BeginProgress(total);
}

bool SetProgress(unsigned done)
{
    CMainFrame* frame = Frame();
    return frame != nullptr && frame->SetProgress(done);
}

bool StepProgress()
{
    CMainFrame* frame = Frame();
    return frame != nullptr && frame->StepProgress();
}

void EndProgress()
{
    if (CMainFrame* frame = Frame())
        frame->EndProgress();
}

void SetStatusText(const std::string& text)
{
    if (CMainFrame* frame = Frame())
        frame->SetStatusPaneText(STATUS_PANE_TEXT, wxString::FromUTF8(text));
}

void WithdrawStatusText(const std::string& text)
{
    CMainFrame* frame = Frame();
    if (frame != nullptr && frame->StatusBar()->GetStatusText(STATUS_PANE_TEXT) == wxString::FromUTF8(text))
        frame->SetStatusPaneText(STATUS_PANE_TEXT, wxString());
}

void ShowStatusCount(const char* format, int32_t count)
{
    if (CMainFrame* frame = Frame())
        frame->ShowViewCount(wxString::FromUTF8(FormatStatusCount(format, count, theApp().Formatter())));
}

void ShowStatusCountUnsigned(const char* format, uint32_t count)
{
    if (CMainFrame* frame = Frame())
        frame->ShowViewCount(wxString::FromUTF8(FormatStatusCountUnsigned(format, count, theApp().Formatter())));
}

void ClearStatusCount()
{
    if (CMainFrame* frame = Frame())
        frame->ShowViewCount(NO_INFORMATION_TEXT);
}

std::string GetMenuItemText(UINT command)
{
    const MenuEntry* entry = FindMenuCommand(command);
    if (entry == nullptr)
        return {};
    const std::string_view text = entry->text;
    return std::string(text.substr(0, text.find('\t')));
}

void ShowFindDialog(IWindowHandle* target)
{
    if (CMainFrame* frame = Frame())
        frame->ShowFindDialog(target);
}

namespace {

class CAppFrameServices : public IFrameServices {
public:
    void SetStatusText(const std::string& text) override { ::SetStatusText(text); }
    void WithdrawStatusText(const std::string& text) override { ::WithdrawStatusText(text); }
    void ShowStatusCount(const char* format, int32_t count) override { ::ShowStatusCount(format, count); }
    void ClearStatusCount() override { ::ClearStatusCount(); }
    void BeginProgress(unsigned total) override { ::BeginProgress(total); }
    bool SetProgress(unsigned done) override { return ::SetProgress(done); }
    bool StepProgress() override { return ::StepProgress(); }
    void EndProgress() override { ::EndProgress(); }
    void ShowFindDialog(IWindowHandle* target) override { ::ShowFindDialog(target); }
    std::string GetMenuItemText(UINT command) const override { return ::GetMenuItemText(command); }
    std::string GetLastFolder() const override { return wxTheApp != nullptr ? theApp().m_LastFolder : std::string(); }
    void RememberFolderOf(const std::string& path) override
    {
        if (wxTheApp != nullptr)
            theApp().RememberFolderOf(path);
    }
    bool QuickCapture(const CAPTURE_ITEM& item) override
    {
        return wxTheApp != nullptr && theApp().QuickCapture(item) != FALSE;
    }
    bool RunAddressTool(UINT command, const ADDRESS_TOOL_TARGET& target) override
    {
        return wxTheApp != nullptr && RunAddressToolCommand(theApp().MainFrame(), command, target);
    }
    bool HasAddressTools() const override { return wxTheApp != nullptr; }
    bool MakeCaptureFilter(const CAPTURE_ITEM& item) override
    {
        return wxTheApp != nullptr && theApp().MakeCaptureFilter(item) != FALSE;
    }
    bool OpenStatisticsFilters(int firstPage) override
    {
        if (!HasStatisticsFilters())
            return false;
        theApp().StatisticsFiltersCommand(firstPage);
        return true;
    }
    bool HasStatisticsFilters() const override { return wxTheApp != nullptr; }
    // Opened outside the capture window, over the main window, with no "Filter out this Stream":
    // the list it came from shows no frames to hide.
    bool FollowStream(CCaptureDocument* document, const CAPTURE_ITEM& conversation) override
    {
        if (wxTheApp == nullptr || document == nullptr)
            return false;
        const PACKET_INDEX_RECORD record =
            FrameRecordOfConversation(conversation.EtherType, conversation.SubType, conversation.LinkType,
                                      conversation.Port1, conversation.Port2, conversation.Address1,
                                      conversation.Address2);
        auto* dialog = new CFollowStreamDialog(theApp().MainFrame(), document, record);
        dialog->Show();
        return true;
    }
};

}  // namespace

IFrameServices& AppFrameServices()
{
    static CAppFrameServices services;
    return services;
}

wxBitmap GetAddressBitmap(int frameType)
{
    return AddressPictureBitmap(GetAddressPicture(frameType));
}
