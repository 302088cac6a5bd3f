#pragma once
// The program's help window: wx's HTML help controller over the help book shipped in the data
// folder (its contents, index and search panes), and a second one over the tutorial book. Windows
// ask for a topic by context number (HelpTopics.h turns it into a page); the Help menu's commands
// and the web page commands open a pane or a page of the book. No browser is involved.
#include <memory>
#include <string>

#include <wx/string.h>

#include "WinTypes.h"

class wxHtmlHelpController;
class wxWindow;

class CHelpViewer {
public:
    // The program's one viewer; the user-interface thread only.
    static CHelpViewer& Get();
    // Shows topics for every window from now on: F1 anywhere, the views' and dialogs' help.
    static void Install(wxWindow* mainWindow);
    // Closes the help windows and forgets the books (the main window is going).
    static void Shutdown();

    // Whether the books are installed.
    static bool HasBook();
    static bool HasTutorial();

    // The topic of a context number; the start page for a number without a topic of its own.
    bool ShowContext(DWORD context);
    // A Help menu command or a web page command; false for another command or without the book.
    bool ShowCommand(UINT command);
    // Help for the window with the keyboard focus: the topic of its view or dialog, else the start
    // page. false when the focus is in a window that has no help (a dialog without a topic).
    bool ShowFocusHelp();

    // What the help window shows, for the window tests: the file name of its page and the title of
    // the navigation pane in front ("Contents", "Index", "Search"); empty while it is closed.
    std::string ShownPage() const;
    std::string ShownPane() const;
    std::string ShownTutorialPage() const;
    // The help window, null while it is closed.
    wxWindow* Window() const;

    CHelpViewer();
    ~CHelpViewer();
    CHelpViewer(const CHelpViewer&) = delete;
    CHelpViewer& operator=(const CHelpViewer&) = delete;

private:
    wxHtmlHelpController* Book();
    wxHtmlHelpController* Tutorial();
    bool ShowPage(const char* page);
    void SelectPane(const wxString& title);

    std::unique_ptr<wxHtmlHelpController> m_Book;
    std::unique_ptr<wxHtmlHelpController> m_Tutorial;
};
