#pragma once
// Every command number of the program, and the numbers of the bars and panes of the main frame.
// The numbers are the ones the program's menus, toolbars, settings and posted commands use; the
// wx boundary converts them (ToWxId), so nothing here depends on wx.
#include "CheckOptionTree.h"  // ID_CHECK_ALL_SELECTIONS, ID_UNCHECK_ALL_SELECTIONS
#include "WinTypes.h"

// The class library's own commands (0xE100 and up): the wx boundary maps them to stock ids.
inline constexpr UINT ID_FILE_NEW = 57600;           // creates the global summary window at start-up
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_CLOSE = 57602;
inline constexpr UINT ID_FILE_SAVE = 57603;          // captures are saved through Save As only
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_FILE_RECENT_1 = 57616;      // the four entries of the recent-file list
inline constexpr UINT ID_FILE_RECENT_2 = 57617;
inline constexpr UINT ID_FILE_RECENT_3 = 57618;
inline constexpr UINT ID_FILE_RECENT_4 = 57619;
inline constexpr UINT ID_CLEAR_ALL_SELECTIONS = 57633;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_FIND = 57636;
inline constexpr UINT ID_EDIT_PASTE = 57637;         // the hex control's own popup only
inline constexpr UINT ID_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_HELP_INDEX = 57666;
inline constexpr UINT ID_HELP_USING = 57668;
inline constexpr UINT ID_HELP = 57670;               // F1 in a view: that view's help topic

// Help and web pages below the command range: they pass to wx unchanged.
inline constexpr UINT ID_HELP_KEYBOARD = 785;
inline constexpr UINT ID_WEB_HOME_PAGE = 787;
inline constexpr UINT ID_WEB_SUPPORT = 788;
inline constexpr UINT ID_WEB_ORDERING_INFORMATION = 789;
inline constexpr UINT ID_WEB_ORDER_FORM = 790;
inline constexpr UINT ID_PROPERTIES_PANE = 1006;     // shows the properties pane again
inline constexpr UINT ID_HIDE_DASHBOARD = 1009;      // the gauge view's own hide command

// Capture.
inline constexpr UINT ID_CAPTURE_SETTINGS = 32779;
inline constexpr UINT ID_CAPTURE_START = 32780;      // reuses the current capture window
inline constexpr UINT ID_CAPTURE_STOP = 32781;
inline constexpr UINT ID_CAPTURE_PAUSE = 32869;      // resumes while paused
inline constexpr UINT ID_SELECT_ADAPTER = 32860;
inline constexpr UINT ID_DISABLE_LOOPBACK = 32861;
inline constexpr UINT ID_CAPTURE_WIZARD = 32900;
inline constexpr UINT ID_MAKE_CAPTURE_FILTER = 32901;
inline constexpr UINT ID_QUICK_CAPTURE = 32902;
inline constexpr UINT ID_CAPTURE_NEW = 33057;        // always in a new capture window
inline constexpr UINT ID_SETTINGS_ADDRESSES_TAB = 33070;
inline constexpr UINT ID_SETTINGS_PROTOCOL_TAB = 33071;
inline constexpr UINT ID_SETTINGS_PACKETS_TAB = 33072;
inline constexpr UINT ID_SETTINGS_PATTERNS_TAB = 33074;
inline constexpr UINT ID_SETTINGS_DIAGNOSIS_TAB = 33094;
inline constexpr UINT ID_MINIMIZE_APPLICATION_WINDOW = 33143;

// Files and exports.
inline constexpr UINT ID_SAVE_SELECTED = 32821;
inline constexpr UINT ID_FILE_SAVE_AS_ZIP = 32845;
inline constexpr UINT ID_SAVE_VIEW_AS_HTML = 32863;
inline constexpr UINT ID_SAVE_VIEW_AS_TAB_DELIMITED = 32864;
inline constexpr UINT ID_SAVE_VIEW_AS_XML = 32892;
inline constexpr UINT ID_SAVE_VIEW_AS_BITMAP = 32930;

// Windows, views and display.
inline constexpr UINT ID_RESET_WINDOW_CONTENTS = 32798;
inline constexpr UINT ID_RESET_HISTORY_VIEW = 32883;
inline constexpr UINT ID_DISPLAY_OPTIONS = 32862;
inline constexpr UINT ID_STATISTICS_FILTERS = 32894;
inline constexpr UINT ID_ENGLISH_FORMATTING = 32898;
inline constexpr UINT ID_PAUSE_ACTIVE_VIEW = 32909;
inline constexpr UINT ID_RESUME_ALL_VIEWS = 32910;
inline constexpr UINT ID_VIEW_DASHBOARD = 32925;
inline constexpr UINT ID_MAXIMIZE_PANE = 32887;
inline constexpr UINT ID_RESTORE_PANES = 32888;
inline constexpr UINT ID_EXPAND_ALL = 32947;
inline constexpr UINT ID_COLLAPSE_ALL = 32948;
inline constexpr UINT ID_TOGGLE_FULL_SCREEN = 33058;
inline constexpr UINT ID_SHOW_ADAPTER_VENDOR = 33108;
inline constexpr UINT ID_SHOW_HOST_NAME = 33109;
inline constexpr UINT ID_SHOW_ADDRESS_AND_HOST_NAME = 33110;
inline constexpr UINT ID_UPDATE_DATA_VIEW_AUTOMATICALLY = 33145;  // no menu item
// The main frame labels these "Scroll" and "Sort", but no toolbar, menu or handler carries them.
inline constexpr UINT ID_UNUSED_SCROLL = 32812;
inline constexpr UINT ID_UNUSED_SORT = 32886;

// Visual styles: ApplicationLook 0 .. 12 in command order.
inline constexpr UINT ID_LOOK_WINDOWS_XP = 33039;
inline constexpr UINT ID_LOOK_OFFICE_2003 = 33040;
inline constexpr UINT ID_LOOK_OFFICE_2007_AQUA = 33041;
inline constexpr UINT ID_LOOK_OFFICE_2007_LUNA = 33042;
inline constexpr UINT ID_LOOK_OFFICE_2007_OBSIDIAN = 33043;
inline constexpr UINT ID_LOOK_OFFICE_2007_SILVER = 33044;
inline constexpr UINT ID_LOOK_OFFICE_2010_BLACK = 33045;
inline constexpr UINT ID_LOOK_OFFICE_2010_BLUE = 33046;
inline constexpr UINT ID_LOOK_OFFICE_2010_SILVER = 33047;
inline constexpr UINT ID_LOOK_VISUAL_STUDIO_2005 = 33048;
inline constexpr UINT ID_LOOK_VISUAL_STUDIO_2008 = 33049;
inline constexpr UINT ID_LOOK_VISUAL_STUDIO_2010 = 33050;
inline constexpr UINT ID_LOOK_CARBON = 33051;

// Automatic sorting ("SortType" 0 .. 10). The numbers are not in interval order: 45 seconds and
// 3 minutes were added later.
inline constexpr UINT ID_SORT_EVERY_5_SECONDS = 33096;
inline constexpr UINT ID_SORT_EVERY_10_SECONDS = 33097;
inline constexpr UINT ID_SORT_EVERY_15_SECONDS = 33098;
inline constexpr UINT ID_SORT_EVERY_30_SECONDS = 33099;
inline constexpr UINT ID_SORT_EVERY_MINUTE = 33100;
inline constexpr UINT ID_SORT_EVERY_2_MINUTES = 33101;
inline constexpr UINT ID_SORT_EVERY_5_MINUTES = 33102;
inline constexpr UINT ID_SORT_EVERY_10_MINUTES = 33103;
inline constexpr UINT ID_SORT_MANUAL = 33104;
inline constexpr UINT ID_SORT_NOW = 33105;
inline constexpr UINT ID_SORT_EVERY_45_SECONDS = 33106;
inline constexpr UINT ID_SORT_EVERY_3_MINUTES = 33107;

// Packet windows: layouts and panes.
inline constexpr UINT ID_PACKET_LAYOUTS = 33075;     // the "Layouts" drop-down button
inline constexpr UINT ID_PACKET_LAYOUT_1 = 33076;
inline constexpr UINT ID_PACKET_LAYOUT_2 = 33077;
inline constexpr UINT ID_PACKET_LAYOUT_3 = 33078;
inline constexpr UINT ID_PACKET_LAYOUT_4 = 33079;
inline constexpr UINT ID_PACKET_LAYOUT_5 = 33080;
inline constexpr UINT ID_PACKET_VIEWS = 33129;       // the "Views" drop-down button
inline constexpr UINT ID_DECODED_PACKET_VIEW = 33132;
inline constexpr UINT ID_HEX_PACKET_VIEW = 33133;
inline constexpr UINT ID_BOTH_PACKET_VIEWS = 33134;

// Packet list: navigation.
inline constexpr UINT ID_MOVE_FIRST = 32816;
inline constexpr UINT ID_MOVE_NEXT = 32824;
inline constexpr UINT ID_MOVE_PREVIOUS = 32825;
inline constexpr UINT ID_MOVE_LAST = 32826;
inline constexpr UINT ID_MOVE_PREVIOUS_HIGHLIGHTED = 33150;
inline constexpr UINT ID_MOVE_NEXT_HIGHLIGHTED = 33151;
inline constexpr UINT ID_MOVE_FIRST_HIGHLIGHTED = 33152;
inline constexpr UINT ID_MOVE_LAST_HIGHLIGHTED = 33153;
inline constexpr UINT ID_MOVE_NEXT_SELECTED = 33218;
inline constexpr UINT ID_MOVE_FIRST_SELECTED = 33219;
inline constexpr UINT ID_MOVE_LAST_SELECTED = 33220;
inline constexpr UINT ID_MOVE_PREVIOUS_SELECTED = 33221;
inline constexpr UINT ID_GO_TO_PACKET = 33169;

// Packet list: highlighting, selection and hiding.
inline constexpr UINT ID_TOGGLE_HIGHLIGHT = 33146;
inline constexpr UINT ID_HIGHLIGHT_ALL_PACKETS = 33167;
inline constexpr UINT ID_RESET_HIGHLIGHTED_PACKETS = 33168;
inline constexpr UINT ID_HIGHLIGHT_SELECTED_PACKETS = 33212;
inline constexpr UINT ID_INVERT_SELECTION = 32871;
inline constexpr UINT ID_HIDE_SELECTED = 32818;
inline constexpr UINT ID_HIDE_ALL_BUT_SELECTED = 32819;
inline constexpr UINT ID_UNHIDE_ALL = 32820;
inline constexpr UINT ID_HIDE_CONVERSATION = 33158;
inline constexpr UINT ID_SELECT_BY_SOURCE_ADDRESS = 32916;
inline constexpr UINT ID_SELECT_BY_DESTINATION_ADDRESS = 32917;
inline constexpr UINT ID_SELECT_BY_BOTH_ADDRESSES = 32918;
inline constexpr UINT ID_SELECT_BY_PROTOCOL = 32919;
inline constexpr UINT ID_SELECT_BY_CONVERSATION = 32921;
inline constexpr UINT ID_SELECT_BY_SOURCE_PORT = 32922;
inline constexpr UINT ID_SELECT_BY_DESTINATION_PORT = 32923;

// Packet list and diagnosis: other packet commands.
inline constexpr UINT ID_AUTO_SCROLL = 33089;
inline constexpr UINT ID_SET_RELATIVE_TIME = 33142;
inline constexpr UINT ID_SHOW_TCP_DETAILS = 33155;
inline constexpr UINT ID_SHOW_TCP_PROTOCOL_SUMMARY = 33156;
inline constexpr UINT ID_FOLLOW_STREAM = 33157;
inline constexpr UINT ID_SHOW_PACKET_IN_NEW_WINDOW = 33163;
inline constexpr UINT ID_SHOW_EVENT_PACKET = 33119;
inline constexpr UINT ID_SHOW_RELATED_PACKET = 33120;
inline constexpr UINT ID_SHOW_INFORMATION_EVENTS = 33115;  // the diagnosis view's toolbar only
inline constexpr UINT ID_SHOW_NOTICE_EVENTS = 33116;
inline constexpr UINT ID_SHOW_WARNING_EVENTS = 33117;
inline constexpr UINT ID_SHOW_CRITICAL_EVENTS = 33118;

// Address tools. The second-address variants live in context menus only, where their text
// carries the address.
inline constexpr UINT ID_PROTOCOL_DEFINITIONS = 32859;
inline constexpr UINT ID_ADDRESS_LOOKUP = 32895;
inline constexpr UINT ID_ADDRESS_LOOKUP_SECOND = 32897;
inline constexpr UINT ID_PING = 32911;
inline constexpr UINT ID_PING_SECOND = 32912;
inline constexpr UINT ID_NETWORK_NAMES = 32942;
inline constexpr UINT ID_ADD_NETWORK_NAME = 32944;
inline constexpr UINT ID_ADD_NETWORK_NAME_SECOND = 32945;

// Charts.
inline constexpr UINT ID_CHART_PIE = 32854;
inline constexpr UINT ID_CHART_VERTICAL_BARS = 32855;
inline constexpr UINT ID_CHART_HORIZONTAL_BARS = 32856;
inline constexpr UINT ID_CUSTOM_CHART_SETTINGS = 32928;
inline constexpr UINT ID_SCROLL_CHART_TO_END = 32931;
inline constexpr UINT ID_CHART_DATA_VIEWER = 33172;
inline constexpr UINT ID_SCROLL_CHART_TO_START = 33174;
inline constexpr UINT ID_SCROLL_CHART_PAGE_BACK = 33175;
inline constexpr UINT ID_SCROLL_CHART_PAGE_FORWARD = 33176;
inline constexpr UINT ID_INTERLACED_Y_AXIS = 33186;

// Popup commands of the filter pages' own controls (the check-box trees' two come with their
// header, included above).
inline constexpr UINT ID_ADD_DATA_PATTERN = 32880;
inline constexpr UINT ID_EDIT_DATA_PATTERN = 32881;
inline constexpr UINT ID_REMOVE_DATA_PATTERN = 32882;

// Help and web pages in the command range.
inline constexpr UINT ID_WEB_FAQ = 32771;
inline constexpr UINT ID_HELP_SEARCH = 32794;
inline constexpr UINT ID_HELP_TOOLBAR = 32796;
inline constexpr UINT ID_HELP_GETTING_STARTED = 32879;
inline constexpr UINT ID_HELP_TUTORIAL = 33010;
inline constexpr UINT ID_WEB_CHECK_FOR_UPDATES = 33054;

// Bars and panes of the main frame. The packet toolbar shares its number with the status bar, so
// a lookup by this number alone cannot tell the two apart.
inline constexpr UINT IDW_MAIN_TOOLBAR = 59392;
inline constexpr UINT IDW_PACKET_TOOLBAR = 59393;
inline constexpr UINT IDW_STATUS_BAR = 59393;
inline constexpr UINT IDW_MENU_BAR = 59398;
inline constexpr UINT IDW_PROPERTIES_PANE = 10001;
inline constexpr UINT IDW_DASHBOARD_PANE = 10005;

// Resources that the main frame's bars are built from.
inline constexpr UINT IDR_MAIN_FRAME = 128;          // menu, main toolbar, icon, title
inline constexpr UINT IDR_PACKET_TOOLBAR = 129;
inline constexpr UINT IDR_MENU_IMAGES = 358;
inline constexpr UINT IDR_LAYOUTS_MENU = 369;
inline constexpr UINT IDR_VIEWS_MENU = 372;

// How a number crosses the wx boundary: wx refuses ids of 32767 and above, so the program's own
// commands are shifted down, and the class library's commands become wx's stock ids.
inline constexpr UINT FIRST_SHIFTED_COMMAND = 32767;
inline constexpr UINT LAST_SHIFTED_COMMAND = 49151;
inline constexpr UINT COMMAND_SHIFT = 16384;
inline constexpr UINT FIRST_CLASS_LIBRARY_COMMAND = 0xE100;
inline constexpr UINT LAST_CLASS_LIBRARY_COMMAND = 0xEFFF;
