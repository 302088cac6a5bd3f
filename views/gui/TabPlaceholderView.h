#pragma once
// What a tab of a statistics window shows until the list or chart that belongs there exists: the
// tab's name and, where a table of the window's document backs the tab, how many records it holds,
// read again when the document's notice says its statistics changed. It reads only a count, so it
// costs nothing on a busy capture.
#include <functional>

#include <wx/stattext.h>

#include "DocumentNotice.h"
#include "ViewEx.h"

class CCaptureDocument;

class CTabPlaceholderView : public CViewEx, private IDocumentObserver {
public:
    // count answers the line under the title; null or an empty answer shows the title alone. The
    // document whose notices refresh the count may be null: the count then shows once.
    using CountText = std::function<wxString()>;

    CTabPlaceholderView(wxWindow* parent, const wxString& title, CountText count,
                        CCaptureDocument* document = nullptr);
    ~CTabPlaceholderView() override;

    void UpdateCount();

private:
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;

    wxStaticText* m_Count = nullptr;
    CountText m_CountText;
    CCaptureDocument* m_Document = nullptr;
};
