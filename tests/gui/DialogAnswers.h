#pragma once
// Answers the program's modal dialogs in a window test: a file dialog shows and is given the path
// and file type the test chose, then accepted once its chooser has loaded the folder of that path
// (with ZELNA_SCREENSHOT_DIR set in the environment, the screen is captured into that folder
// first); a message box is noted and answered without showing.
// Installed for one test.
#include <dlfcn.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

namespace test_support {

class DialogAnswers : public wxModalDialogHook {
public:
    struct FileAnswer {
        std::string Path;        // empty: the dialog is cancelled
        int FilterIndex = 1;     // counted from 1, as the program counts it
    };

    DialogAnswers()
    {
        m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
        Register();
    }
    ~DialogAnswers() override { Unregister(); }

    void AnswerFileDialog(FileAnswer answer) { m_Files.push_back(std::move(answer)); }
    // The button that message boxes get (wxID_OK, wxID_YES, wxID_NO ...).
    void AnswerMessages(int button) { m_MessageButton = button; }

    // The texts of the message boxes shown so far.
    const std::vector<std::string>& Messages() const { return m_Messages; }
    // The titles and filters (wx form) of the file dialogs shown so far.
    const std::vector<std::string>& FileDialogTitles() const { return m_FileTitles; }
    const std::vector<std::string>& FileDialogFilters() const { return m_FileFilters; }
    // The names the file dialogs offered as they opened.
    const std::vector<std::string>& FileDialogNames() const { return m_FileNames; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            m_Messages.push_back(message->GetMessage().utf8_string());
            return m_MessageButton;
        }
        // The file dialog's own showing passes here once more, into the modal loop of every dialog.
        if (dialog == m_Dialog)
            return wxID_NONE;
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
            m_FileTitles.push_back(file->GetTitle().utf8_string());
            m_FileFilters.push_back(file->GetWildcard().utf8_string());
            m_FileNames.push_back(file->GetFilename().utf8_string());
            if (m_Files.empty()) {
                ADD_FAILURE() << "a file dialog that the test did not expect: " << file->GetTitle().utf8_string();
                return wxID_CANCEL;
            }
            m_Answer = m_Files.front();
            m_Files.pop_front();
            if (m_Answer.Path.empty())
                return wxID_CANCEL;
            // The system's chooser tells the chosen file only once it shows: the dialog is shown,
            // given the file, and accepted as its OK button would accept it.
            m_Dialog = file;
            m_Ticks = 0;
            m_Timer.Start(20);
            return wxID_NONE;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_Dialog) {
            m_Timer.Stop();
            m_Dialog = nullptr;
        }
    }

private:
    void OnTick()
    {
        if (m_Dialog == nullptr || !m_Dialog->IsModal())
            return;
        // The chooser loads its folder on its own time: a file given before that is sometimes lost
        // on a busy machine, so it is given again every half second until the chooser holds it.
        if (m_Ticks++ % 25 == 0) {
            // The type first, as a user would choose it before typing the name: the chooser gives
            // the name it holds the extension of a type chosen after it.
            m_Dialog->SetFilterIndex(m_Answer.FilterIndex - 1);
            m_Dialog->SetPath(wxString::FromUTF8(m_Answer.Path));
            return;
        }
        // A user picks the file once the chooser lists its folder. GTK's chooser goes on loading a
        // folder after its dialog is destroyed, and its load then reaches its own file list, gone
        // with the dialog: it shows the busy cursor until the folder is loaded.
        if (m_Dialog->GetPath().utf8_string() != m_Answer.Path || ShowsBusyCursor(m_Dialog)) {
            if (m_Ticks < 1000)
                return;
            ADD_FAILURE() << "the file dialog did not take " << m_Answer.Path << " (it holds "
                          << m_Dialog->GetPath().utf8_string() << (ShowsBusyCursor(m_Dialog) ? ", still loading" : "")
                          << ")";
            m_Timer.Stop();
            m_Dialog->EndModal(wxID_CANCEL);
            return;
        }
        m_Timer.Stop();
        if (const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR"))
            Screenshot(folder);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(m_Dialog);
        m_Dialog->GetEventHandler()->ProcessEvent(ok);
    }

    // Whether the dialog's window shows a cursor of its own: GTK's file chooser sets the busy cursor
    // there while it changes folders and loads one, and takes it away when the folder is loaded.
    static bool ShowsBusyCursor(wxWindow* dialog)
    {
        using GetWindowFunction = void* (*)(void*);
        using GetCursorFunction = void* (*)(void*);
        static const auto getWindow = reinterpret_cast<GetWindowFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        static const auto getCursor = reinterpret_cast<GetCursorFunction>(dlsym(RTLD_DEFAULT, "gdk_window_get_cursor"));
        if (getWindow == nullptr || getCursor == nullptr || dialog->GetHandle() == nullptr)
            return false;
        void* window = getWindow(dialog->GetHandle());
        return window != nullptr && getCursor(window) != nullptr;
    }

    void Screenshot(const char* folder)
    {
        const std::string name = std::string(folder) + "/file-dialog-" + std::to_string(++m_Shots) + ".png";
        const std::string command = "import -window root '" + name + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << command;
    }

    std::deque<FileAnswer> m_Files;
    int m_MessageButton = wxID_OK;
    std::vector<std::string> m_Messages;
    std::vector<std::string> m_FileTitles;
    std::vector<std::string> m_FileFilters;
    std::vector<std::string> m_FileNames;
    FileAnswer m_Answer;
    wxFileDialog* m_Dialog = nullptr;
    int m_Ticks = 0;
    int m_Shots = 0;
    wxTimer m_Timer;
};

}  // namespace test_support
