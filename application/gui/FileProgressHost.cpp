#include "FileProgressHost.h"

#include <wx/msgdlg.h>

#include "AppServices.h"
#include "ApplicationInfo.h"
#include "MainFrame.h"
#include "ZelnaApp.h"

namespace {

// The bar counts in thousandths, so totals of any size fit its 32-bit range.
constexpr unsigned kSteps = 1000;

}  // namespace

void CFileProgressHost::BeginProgress(ULONGLONG total)
{
    m_Total = total;
    ::BeginProgress(kSteps);
}

void CFileProgressHost::SetProgress(ULONGLONG done)
{
    const auto step = static_cast<unsigned>(m_Total == 0 ? kSteps : (done >= m_Total ? kSteps : done * kSteps / m_Total));
    if (::SetProgress(step))
        PumpMessages();
}

void CFileProgressHost::EndProgress()
{
    ::EndProgress();
}

BOOL CFileProgressHost::AskLoadFirstPart(const std::string& question)
{
    return wxMessageBox(wxString::FromUTF8(question), APPLICATION_TITLE, wxYES_NO | wxICON_QUESTION,
                        theApp().MainFrame()) == wxYES;
}
