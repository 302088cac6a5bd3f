#pragma once
// For the window tests: the windows of one kind (views, grids, bars) under a window, or under every
// top-level window of the program, found by their class.
#include <vector>

#include <wx/toplevel.h>
#include <wx/window.h>

namespace test_support {

template <class View>
void FindViews(wxWindow* window, std::vector<View*>* found)
{
    if (auto* view = dynamic_cast<View*>(window))
        found->push_back(view);
    for (wxWindow* child : window->GetChildren())
        FindViews(child, found);
}

template <class View>
std::vector<View*> Views()
{
    std::vector<View*> found;
    for (wxWindow* window : wxTopLevelWindows)
        FindViews(window, &found);
    return found;
}

}  // namespace test_support
