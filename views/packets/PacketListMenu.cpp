#include "PacketListMenu.h"

#include "CommandIds.h"

void BuildPacketListContextMenu(CContextMenu& menu, const PACKET_LIST_MENU_FACTS& facts)
{
    menu.Clear();
    menu.AddMenuCommand(ID_GO_TO_PACKET);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_SHOW_PACKET_IN_NEW_WINDOW);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_FOLLOW_STREAM);
    menu.AddMenuSeparator();
    menu.BeginSubMenu("Highlight &Packet");
    for (UINT command : {ID_TOGGLE_HIGHLIGHT, ID_HIGHLIGHT_SELECTED_PACKETS, ID_HIGHLIGHT_ALL_PACKETS,
                         ID_RESET_HIGHLIGHTED_PACKETS})
        menu.AddSubMenuCommand(command);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_SET_RELATIVE_TIME);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_QUICK_CAPTURE);
    menu.AddMenuCommand(ID_MAKE_CAPTURE_FILTER);
    menu.AddMenuSeparator();
    if (facts.HasCurrentRecord) {
        const std::string source = EscapeMenuText(facts.SourceText);
        const std::string destination = EscapeMenuText(facts.DestinationText);
        menu.AddMenuItem(ID_ADD_NETWORK_NAME, "Add Network Name... " + source);
        menu.AddMenuItem(ID_ADD_NETWORK_NAME_SECOND, "Add Network Name... " + destination);
        menu.AddMenuSeparator();
        if (facts.CurrentIsIPv4) {
            menu.AddMenuItem(ID_ADDRESS_LOOKUP, "IP Quillet... " + source);
            menu.AddMenuItem(ID_ADDRESS_LOOKUP_SECOND, "IP Quillet... " + destination);
            menu.AddMenuSeparator();
        }
    }
    menu.AddMenuCommand(ID_EDIT_COPY);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_EDIT_FIND);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_CLEAR_ALL_SELECTIONS);
    menu.AddMenuCommand(ID_EDIT_SELECT_ALL);
    menu.AddMenuSeparator();
    menu.BeginSubMenu("Select &Related Packets");
    for (UINT command : {ID_SELECT_BY_SOURCE_ADDRESS, ID_SELECT_BY_DESTINATION_ADDRESS, ID_SELECT_BY_BOTH_ADDRESSES,
                         ID_SELECT_BY_PROTOCOL, ID_SELECT_BY_SOURCE_PORT, ID_SELECT_BY_DESTINATION_PORT,
                         ID_SELECT_BY_CONVERSATION})
        menu.AddSubMenuCommand(command);
    menu.AddMenuSeparator();
    menu.BeginSubMenu("&Hide Packets");
    for (UINT command : {ID_HIDE_SELECTED, ID_HIDE_ALL_BUT_SELECTED, ID_HIDE_CONVERSATION})
        menu.AddSubMenuCommand(command);
    menu.AddMenuCommand(ID_UNHIDE_ALL);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_SAVE_SELECTED);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_SAVE_VIEW_AS_TAB_DELIMITED);
    menu.AddMenuCommand(ID_SAVE_VIEW_AS_HTML);
    menu.AddMenuCommand(ID_SAVE_VIEW_AS_XML);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_FILE_PRINT);
    menu.AddMenuSeparator();
    menu.AddMenuCommand(ID_MAXIMIZE_PANE);
    menu.AddMenuCommand(ID_RESTORE_PANES);
}
