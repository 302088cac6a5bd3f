// The four severities of the diagnosis events (Information, Notice, Warning, Critical) each have a
// picture of their own on the diagnosis tab's toolbar buttons, as in its severity column and on the
// Diagnosis settings page, which draw the same pictures.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "ViewEx.h"
#include "ViewToolBar.h"
#include "ViewToolButtons.h"

namespace {

bool SamePicture(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    const size_t pixels = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetHeight());
    if (std::memcmp(a.GetData(), b.GetData(), pixels * 3) != 0)
        return false;
    if (a.HasAlpha() != b.HasAlpha())
        return false;
    return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), pixels) == 0;
}

}  // namespace

TEST(SeverityPictures, EachSeverityButtonShowsAPictureOfItsOwn)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Diagnosis");
    auto* view = new CViewEx(frame);
    const UINT buttons[] = {ID_SHOW_INFORMATION_EVENTS, ID_SHOW_NOTICE_EVENTS, ID_SHOW_WARNING_EVENTS,
                            ID_SHOW_CRITICAL_EVENTS};
    CViewToolBar* bar = CreateViewToolButtons(view, 375, buttons);
    frame->Show();
    PumpEvents();
    std::vector<wxImage> pictures;
    for (UINT command : buttons) {
        const wxToolBarToolBase* tool = bar->FindById(ToWxId(command));
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(tool->GetNormalBitmap().IsOk());
        pictures.push_back(tool->GetNormalBitmap().ConvertToImage());
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_FALSE(SamePicture(pictures[a], pictures[b])) << "severities " << a << " and " << b;
    frame->Destroy();
    PumpEvents();
}
