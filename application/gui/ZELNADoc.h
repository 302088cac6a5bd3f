#pragma once
// The document of every statistics window: the global summary window's network-wide tables, a live
// capture, or a loaded capture file. The capture document itself (tables, store, index, statistics
// thread) lives in CCaptureDocument; this class adds what the document/view framework asks of a
// document: its kind from its first view, the window title, closing and the save question.
#include <string>

#include <wx/docview.h>

#include "CaptureDocument.h"

class CZELNADoc : public wxDocument, public CCaptureDocument {
public:
    CZELNADoc();

    bool OnNewDocument() override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    bool IsModified() const override;
    // The document manager's save prompt, then the capture written in the own format.
    bool SaveAs() override;
    void Modify(bool modified) override;
    // The window title: the given one, followed by ": " and the capture's start time once the
    // document holds a capture.
    void SetCaptureTitle(const std::string& title);

    // The capture window's title after a stop: "Capture" and the capture's start time.
    void OnStopCapture();
    // The window's user-readable name, for the views' titles and printouts.
    std::string GetDocumentName() const override { return GetUserReadableName().utf8_string(); }
    // Save As: the own format or another analyser's, as the user chooses in the dialog.
    void SaveAsCommand();
    // Save as ZIP: written as Save As writes, then packed into a .ZIP archive that replaces the file.
    void SaveAsZipCommand();
    // The frame of the document's first view, or null.
    wxWindow* GetFirstFrame() const;

private:
    // fixedFilterIndex 0 lets the user choose the format in the dialog.
    bool SaveWithDialog(int fixedFilterIndex, const char* filter);
    bool PromptSavePath(int fixedFilterIndex, const char* filter, std::string* path, int* filterIndex);
    bool WriteCapture(int filterIndex, const std::string& path);
    void ShowMessage(const wxString& message) const;
    void TakeSavedPath(const std::string& path);

    wxDECLARE_DYNAMIC_CLASS(CZELNADoc);
};
