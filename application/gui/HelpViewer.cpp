#include "HelpViewer.h"

#include <chrono>
#include <filesystem>

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/sstream.h>

#include "ApplicationInfo.h"
#include "CommandIds.h"
#include "HelpTopics.h"
#include "TopLevelToolkit.h"
#include "UserFolders.h"
#include "ViewEx.h"
#include "WindowHelp.h"

namespace {

std::unique_ptr<CHelpViewer>& Instance()
{
    static std::unique_ptr<CHelpViewer> viewer;
    return viewer;
}

wxWindow*& MainWindow()
{
    static wxWindow* window = nullptr;
    return window;
}

std::string DataPath(const char* file)
{
    return GetShippedDataFolder() + "/" + file;
}

bool Exists(const char* file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(DataPath(file), error);
}

// Where the help windows keep their size, place and sash while the program runs. The toolkit's own
// start size is too small for the three navigation tabs beside a page; nothing is written to disk.
wxConfigBase* HelpWindowLayout()
{
    static std::unique_ptr<wxFileConfig> layout = [] {
        wxStringInputStream empty(wxEmptyString);
        auto config = std::make_unique<wxFileConfig>(empty);
        for (const char* book : {"/Help", "/Tutorial"}) {
            const wxString root(book);
            config->Write(root + "/hcW", 980);
            config->Write(root + "/hcH", 700);
            config->Write(root + "/hcSashPos", 300);
        }
        return config;
    }();
    return layout.get();
}

wxBookCtrlBase* NavigationOf(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child))
            return book;
        if (wxBookCtrlBase* inner = NavigationOf(child))
            return inner;
    }
    return nullptr;
}

// The toolkit makes a help window's panes a few pixels large and sizes them only as the window shows:
// the page and the contents tree were then first given less room than their scroll bars take (GTK's
// "size >= 0" criticals). They are laid out at the window's size before it shows, the navigation's
// pages at the size of the navigation, which the toolkit corrects by the height of its tabs.
void LayOutBeforeShow(wxTopLevelWindow* window)
{
    window->Layout();
    wxBookCtrlBase* navigation = NavigationOf(window);
    if (navigation == nullptr)
        return;
    const wxSize room = navigation->GetClientSize();
    for (size_t page = 0; page < navigation->GetPageCount(); ++page) {
        navigation->GetPage(page)->SetSize(room);
        navigation->GetPage(page)->Layout();
    }
}

// The modal dialog shown, if any: it takes the input from every other window.
wxDialog* ModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
            return dialog;
    return nullptr;
}

// The toolkit's controller, its windows laid out before they show, and kept above a modal dialog
// shown as they are made (see CHelpViewer::ShowPage).
class CHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        LayOutBeforeShow(frame);
        KeepAbove(frame, ModalDialog());
        return frame;
    }
};

std::unique_ptr<wxHtmlHelpController> OpenBook(const char* file, const wxString& titleFormat)
{
    if (!Exists(file))
        return nullptr;
    // No bookmarks, printing or foreign books: the window shows this program's pages only.
    const int style = wxHF_TOOLBAR | wxHF_FLAT_TOOLBAR | wxHF_CONTENTS | wxHF_INDEX | wxHF_SEARCH | wxHF_MERGE_BOOKS |
                      wxHF_ICONS_BOOK_CHAPTER;
    std::unique_ptr<wxHtmlHelpController> book = std::make_unique<CHelpController>(style);
    // An open help window does not keep the program running.
    book->SetShouldPreventAppExit(false);
    book->SetTitleFormat(titleFormat);
    book->UseConfig(HelpWindowLayout(), file == std::string(TUTORIAL_BOOK_FILE) ? "/Tutorial" : "/Help");
    if (!book->AddBook(wxFileName(wxString::FromUTF8(DataPath(file))), false))
        return nullptr;
    return book;
}

// The file name of the page an HTML window shows.
std::string PageName(wxHtmlWindow* html)
{
    if (html == nullptr)
        return {};
    wxString page = html->GetOpenedPage();
    page = page.AfterLast('/');
    return page.BeforeFirst('#').utf8_string();
}

wxHtmlHelpWindow* HelpWindowOf(wxHtmlHelpController* book)
{
    return book != nullptr && book->GetFrame() != nullptr ? book->GetHelpWindow() : nullptr;
}

enum class FocusHelp { View, Topic, StartPage, None };

// Who answers a help request from window: the nearest view with a topic, else the nearest window
// with a topic, else the main window's start page; a window of another top-level window without a
// topic has no help.
FocusHelp HelpFor(wxWindow* window, CViewEx** view, DWORD* context)
{
    for (wxWindow* at = window; at != nullptr; at = at->GetParent()) {
        if (auto* found = dynamic_cast<CViewEx*>(at); found != nullptr && found->HasHelpContext()) {
            *view = found;
            return FocusHelp::View;
        }
        if (at->IsTopLevel())
            break;
    }
    if (FindWindowHelpContext(window, context))
        return FocusHelp::Topic;
    wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : MainWindow();
    return top == MainWindow() ? FocusHelp::StartPage : FocusHelp::None;
}

bool IsHelpKey(const wxKeyEvent& key)
{
    return key.GetKeyCode() == WXK_F1 && !key.HasAnyModifiers();
}

// F1 anywhere in the program, before the focused window sees it (a grid keeps the keys it is given
// to itself): the topic of the view or dialog it is pressed in, or the main window's start page.
class CHelpKeyFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_UP && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F1)
            m_Held = false;
        if (type != wxEVT_CHAR_HOOK || !IsHelpKey(static_cast<wxKeyEvent&>(event)))
            return Event_Skip;
        if (IsRepeat())
            return Event_Processed;
        CViewEx* view = nullptr;
        DWORD context = 0;
        switch (HelpFor(dynamic_cast<wxWindow*>(event.GetEventObject()), &view, &context)) {
        case FocusHelp::View:
            // A view that greys its help command shows nothing.
            view->ShowHelp();
            return Event_Processed;
        case FocusHelp::None:
            return Event_Skip;
        case FocusHelp::Topic:
            CHelpViewer::Get().ShowContext(context);
            return Event_Processed;
        case FocusHelp::StartPage:
            CHelpViewer::Get().ShowCommand(ID_HELP_GETTING_STARTED);
            return Event_Processed;
        }
        return Event_Skip;
    }

private:
    // The toolkit does not say reliably whether a press repeats a key held down: a press counts as
    // new once the key was let go, or once no press came for longer than a key repeats.
    bool IsRepeat()
    {
        const auto now = std::chrono::steady_clock::now();
        const bool repeat = m_Held && now - m_LastPress < std::chrono::milliseconds(kRepeatGapMilliseconds);
        m_Held = true;
        m_LastPress = now;
        return repeat;
    }

    static constexpr int kRepeatGapMilliseconds = 700;
    bool m_Held = false;
    std::chrono::steady_clock::time_point m_LastPress;
};

CHelpKeyFilter& KeyFilter()
{
    static CHelpKeyFilter filter;
    return filter;
}

bool& FilterInstalled()
{
    static bool installed = false;
    return installed;
}

}  // namespace

CHelpViewer::CHelpViewer() = default;
CHelpViewer::~CHelpViewer() = default;

CHelpViewer& CHelpViewer::Get()
{
    if (!Instance())
        Instance() = std::make_unique<CHelpViewer>();
    return *Instance();
}

void CHelpViewer::Install(wxWindow* mainWindow)
{
    MainWindow() = mainWindow;
    SetHelpTopicHandler([](DWORD context) { Get().ShowContext(context); });
    if (!FilterInstalled()) {
        wxEvtHandler::AddFilter(&KeyFilter());
        FilterInstalled() = true;
    }
}

void CHelpViewer::Shutdown()
{
    if (FilterInstalled()) {
        wxEvtHandler::RemoveFilter(&KeyFilter());
        FilterInstalled() = false;
    }
    SetHelpTopicHandler({});
    MainWindow() = nullptr;
    Instance().reset();
}

bool CHelpViewer::HasBook()
{
    return Exists(HELP_BOOK_FILE);
}

bool CHelpViewer::HasTutorial()
{
    return Exists(TUTORIAL_BOOK_FILE);
}

wxHtmlHelpController* CHelpViewer::Book()
{
    if (!m_Book)
        m_Book = OpenBook(HELP_BOOK_FILE, wxString(APPLICATION_TITLE) + " Help: %s");
    return m_Book.get();
}

wxHtmlHelpController* CHelpViewer::Tutorial()
{
    if (!m_Tutorial)
        m_Tutorial = OpenBook(TUTORIAL_BOOK_FILE, wxString(APPLICATION_TITLE) + " Tutorial: %s");
    return m_Tutorial.get();
}

// Help asked for from within a modal dialog shows in the help window as any other: the controller
// then gives it all input (GTK's grab) until the user closes it, which brings the dialog back. A
// help window open before the dialog showed was disabled by the dialog, and takes the input in the
// same way. While it has the input it stays above the dialog: clicking the dialog, which takes no
// input then, must not hide the one window that does.
bool CHelpViewer::ShowPage(const char* page)
{
    wxHtmlHelpController* book = Book();
    if (book == nullptr)
        return false;
    // The page is shown beside the contents, whichever pane the last command left in front (the
    // toolkit's own call for a page keeps it).
    SelectPane(_("Contents"));
    // A help window made now is kept above the dialog from its start (CHelpController).
    wxDialog* const modal = ModalDialog();
    if (wxFrame* frame = book->GetFrame()) {
        KeepAbove(frame, modal);
        if (modal != nullptr)
            frame->Enable();
    }
    if (std::string(page) == HELP_START_PAGE)
        return book->DisplayContents();
    return book->Display(wxString::FromUTF8(page));
}

bool CHelpViewer::ShowContext(DWORD context)
{
    return ShowPage(HelpPageForContext(context));
}

bool CHelpViewer::ShowCommand(UINT command)
{
    const HELP_COMMAND* row = FindHelpCommand(command);
    if (row == nullptr)
        return false;
    switch (row->Display) {
    case HelpDisplay::Contents:
        return ShowPage(HELP_START_PAGE);
    case HelpDisplay::Index:
        return Book() != nullptr && Book()->DisplayIndex();
    case HelpDisplay::Search:
        if (!ShowPage(HELP_START_PAGE))
            return false;
        SelectPane(_("Search"));
        return true;
    case HelpDisplay::Topic:
        return ShowContext(row->Context);
    case HelpDisplay::Page:
        return ShowPage(row->Page);
    case HelpDisplay::Tutorial:
        return Tutorial() != nullptr && Tutorial()->DisplayContents();
    }
    return false;
}

bool CHelpViewer::ShowFocusHelp()
{
    CViewEx* view = nullptr;
    DWORD context = 0;
    switch (HelpFor(wxWindow::FindFocus(), &view, &context)) {
    case FocusHelp::View:
        return view->ShowHelp();
    case FocusHelp::Topic:
        return ShowContext(context);
    case FocusHelp::StartPage:
        return ShowPage(HELP_START_PAGE);
    case FocusHelp::None:
        return false;
    }
    return false;
}

// The contents when a page is asked for, and the search, which has no call of its own: the pane's
// tab is brought to the front, the search's field focused.
void CHelpViewer::SelectPane(const wxString& title)
{
    wxBookCtrlBase* navigation = NavigationOf(HelpWindowOf(m_Book.get()));
    if (navigation == nullptr)
        return;
    for (size_t page = 0; page < navigation->GetPageCount(); ++page)
        if (navigation->GetPageText(page) == title) {
            navigation->SetSelection(page);
            if (wxWindow* field = navigation->GetPage(page)->FindWindow(wxID_HTML_SEARCHTEXT))
                field->SetFocus();
            return;
        }
}

std::string CHelpViewer::ShownPage() const
{
    wxHtmlHelpWindow* window = HelpWindowOf(m_Book.get());
    return window != nullptr ? PageName(window->GetHtmlWindow()) : std::string();
}

std::string CHelpViewer::ShownPane() const
{
    wxBookCtrlBase* navigation = NavigationOf(HelpWindowOf(m_Book.get()));
    if (navigation == nullptr || navigation->GetSelection() == wxNOT_FOUND)
        return {};
    return navigation->GetPageText(static_cast<size_t>(navigation->GetSelection())).utf8_string();
}

std::string CHelpViewer::ShownTutorialPage() const
{
    wxHtmlHelpWindow* window = HelpWindowOf(m_Tutorial.get());
    return window != nullptr ? PageName(window->GetHtmlWindow()) : std::string();
}

wxWindow* CHelpViewer::Window() const
{
    return m_Book != nullptr ? m_Book->GetFrame() : nullptr;
}
