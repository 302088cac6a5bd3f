#include "CommandIdMap.h"

#include <iterator>

#include <wx/defs.h>

namespace {

struct STOCK_COMMAND {
    UINT Command;
    int WxId;
};

// The class library's standard command numbers and the stock ids that give them wx's texts,
// pictures and accelerators.
constexpr STOCK_COMMAND kStockCommands[] = {
    {0xE100, wxID_NEW},        {0xE101, wxID_OPEN},         {0xE102, wxID_CLOSE},
    {0xE103, wxID_SAVE},       {0xE104, wxID_SAVEAS},       {0xE106, wxID_PRINT_SETUP},
    {0xE107, wxID_PRINT},      {0xE109, wxID_PREVIEW},      {0xE110, wxID_FILE1},
    {0xE111, wxID_FILE2},      {0xE112, wxID_FILE3},        {0xE113, wxID_FILE4},
    {0xE120, wxID_CLEAR},      {0xE122, wxID_COPY},         {0xE123, wxID_CUT},
    {0xE124, wxID_FIND},       {0xE125, wxID_PASTE},        {0xE12A, wxID_SELECTALL},
    {0xE12B, wxID_UNDO},       {0xE12C, wxID_REDO},         {0xE140, wxID_ABOUT},
    {0xE141, wxID_EXIT},       {0xE146, wxID_HELP},         {0xE145, wxID_HELP_CONTEXT},
    {0xE131, wxID_MDI_WINDOW_ARRANGE_ICONS},                {0xE132, wxID_MDI_WINDOW_CASCADE},
    {0xE133, wxID_MDI_WINDOW_TILE_HORZ},                    {0xE134, wxID_MDI_WINDOW_TILE_VERT},
};

constexpr UINT kHighCommandsFirst = 32767;
constexpr UINT kHighCommandsLast = 49150;  // 49151 would become 32767, which wx refuses
constexpr UINT kHighCommandsShift = 16384;
// Non-standard numbers of the 0xE000 block (pane and bar ids) get 12288..16383, below the range
// of the shifted commands and above every id of the program's own dialogs and panes.
constexpr UINT kFrameworkFirst = 0xE000;
constexpr UINT kFrameworkLast = 0xEFFE;
constexpr int kFrameworkBase = 12288;

}  // namespace

int ToWxId(UINT command)
{
    for (const STOCK_COMMAND& stock : kStockCommands)
        if (stock.Command == command)
            return stock.WxId;
    if (command >= kHighCommandsFirst && command <= kHighCommandsLast)
        return static_cast<int>(command - kHighCommandsShift);
    if (command >= kFrameworkFirst && command <= kFrameworkLast)
        return kFrameworkBase + static_cast<int>(command - kFrameworkFirst);
    return static_cast<int>(command);
}

UINT FromWxId(int id)
{
    for (const STOCK_COMMAND& stock : kStockCommands)
        if (stock.WxId == id)
            return stock.Command;
    if (id >= static_cast<int>(kHighCommandsFirst - kHighCommandsShift) &&
        id <= static_cast<int>(kHighCommandsLast - kHighCommandsShift))
        return static_cast<UINT>(id) + kHighCommandsShift;
    if (id >= kFrameworkBase && id < kFrameworkBase + static_cast<int>(kFrameworkLast - kFrameworkFirst + 1))
        return kFrameworkFirst + static_cast<UINT>(id - kFrameworkBase);
    return static_cast<UINT>(id);
}
