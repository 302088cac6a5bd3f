#pragma once
// The program's help: one book of its own pages (contents, index and full-text search) and a short
// tutorial book, both shipped in the data folder's help/ folder. Windows ask for help by a context
// number; this table turns the number into the book's page. The Help menu's commands and the web
// page commands open panes or pages of the same book.
#include <span>
#include <string>

#include "WinTypes.h"

// The book files, relative to the shipped data folder.
inline constexpr const char* HELP_BOOK_FILE = "help/zelna.hhp";
inline constexpr const char* TUTORIAL_BOOK_FILE = "help/tutorial.hhp";
// The page the contents open on, also shown for a context number without a page of its own.
inline constexpr const char* HELP_START_PAGE = "getting-started.html";

struct HELP_TOPIC {
    DWORD Context;
    const char* Page;   // file name inside the book's folder
    const char* Title;  // the page's <title>, as the contents list it
};

// Every context number that a window asks for, in ascending order.
std::span<const HELP_TOPIC> HelpTopics();
// The topic of context; null when no window asks for that number.
const HELP_TOPIC* FindHelpTopic(DWORD context);
// The page that help for context shows: its topic's page, the start page for an unknown number.
const char* HelpPageForContext(DWORD context);

// What a command of the Help menu (or a web page command) shows.
enum class HelpDisplay {
    Contents,  // the book at its start page, the contents pane in front
    Index,     // the index pane
    Search,    // the full-text search pane
    Topic,     // the page of Context
    Page,      // a page of the book that no window asks for by number (the web pages)
    Tutorial,  // the tutorial book at its start page
};

struct HELP_COMMAND {
    UINT Command;
    HelpDisplay Display;
    DWORD Context;     // with Topic
    const char* Page;  // with Page
};

std::span<const HELP_COMMAND> HelpCommands();
// The command's row; null for a command that is not a help or web page command.
const HELP_COMMAND* FindHelpCommand(UINT command);
