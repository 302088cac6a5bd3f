#pragma once
// A window with scroll bars (the list, summary and hex grids, the decoded tree) that shows them only
// while it has the room they take. Panes are laid out before they have their size (a notebook's page
// is a few pixels large until the notebook shows, a splitter's pane a few pixels high while the
// window opens or the other pane is maximised), and GTK cannot fit scroll bars in less than their
// room: it says so with a critical ("gtk_box_gadget_distribute: assertion 'size >= 0' failed in
// GtkScrollbar") as it allocates the window. Its size is left as the layout gives it.
#include <utility>

#include <wx/scrolwin.h>

template <typename Scrolled>
class CScrollRoom : public Scrolled {
public:
    template <typename... Args>
    explicit CScrollRoom(Args&&... args) : Scrolled(std::forward<Args>(args)...)
    {
    }

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override
    {
        const wxSize room = this->FromDIP(wxSize(60, 60));
        const bool fits = (width < 0 || width >= room.x) && (height < 0 || height >= room.y);
        if (fits != m_bBarsShown) {
            m_bBarsShown = fits;
            const wxScrollbarVisibility shown = fits ? wxSHOW_SB_DEFAULT : wxSHOW_SB_NEVER;
            this->ShowScrollbars(shown, shown);
        }
        Scrolled::DoSetSize(x, y, width, height, sizeFlags);
    }

private:
    bool m_bBarsShown = true;
};
