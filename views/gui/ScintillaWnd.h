#pragma once
// The program's editor control for long, styled, searchable text (the follow-stream dialog shows a
// rebuilt conversation in it): the toolkit's styled text control, linked with the program, with the
// program's lexer set-ups, loading and saving, styled appends on a read-only text, zoom steps and
// find and replace that wrap around the text once.
#include <string>

#include <wx/stc/stc.h>

class CScintillaWnd : public wxStyledTextCtrl {
public:
    // lexer: wxSTC_LEX_NULL (styled by the owner), wxSTC_LEX_HTML or wxSTC_LEX_XML.
    CScintillaWnd(wxWindow* parent, wxWindowID id, int lexer = wxSTC_LEX_NULL, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);

    // The lexer, its word lists (HTML and XML) and the styles of every lexer.
    void SetLexerStyles(int lexer);

    // An empty document without undo history, saved as it is.
    void ResetDocument();
    // ResetDocument on a read-only control too; the read-only and undo states stay as they were.
    void ClearText();
    // The file's bytes as the text; false (and an empty text) when it cannot be read.
    bool LoadFile(const std::string& path);
    void LoadText(const char* bytes, size_t length);
    // Writes the text (mode 0600); false after a message when the file cannot be written.
    bool SaveFile(const std::string& path);
    // Adds the text at the end in one style, read-only or not.
    void AppendStyledText(int style, const std::string& text);

    bool IsModified() const { return m_bModified; }
    const std::string& FileName() const { return m_FileName; }

    bool CanZoomIn() const { return m_ZoomSteps > -7; }
    bool CanZoomOut() const { return m_ZoomSteps < 5; }
    void ZoomInStep();
    void ZoomOutStep();
    int ZoomSteps() const { return m_ZoomSteps; }

    void ShowLineNumbers(bool show);
    // Every line from the line of a to the line of b is unfolded and scrolled into view.
    void EnsureRangeVisible(int a, int b);

    // The next match after the selection (or before it, searching up), wrapping round once; the
    // match is selected. False, with the selection unchanged, when the text holds none.
    bool FindNext(const std::string& text, bool down, bool matchCase, bool wholeWord);
    // Replaces the selection and finds the next match.
    bool ReplaceAndFind(const std::string& text, const std::string& replacement, bool down, bool matchCase,
                        bool wholeWord);
    // Replaces every match, the search going on after each replacement; the number replaced.
    int ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase, bool wholeWord);

private:
    void SetStyleLook(int style, const wxColour& foreground, const wxColour& background, bool eolFilled = false,
                      bool bold = false);
    // Runs a change with read-only lifted and undo collection off, then restores both and marks the
    // text saved at its start.
    template <typename F>
    void ReplaceDocument(F&& fill);

    std::string m_FileName;
    int m_ZoomSteps = 0;
    bool m_bModified = false;
};
