#pragma once
// The program's command numbers are those of its menus and messages; wx refuses window and menu ids
// of 32767 and above, and has stock ids of its own for the standard commands (open, copy, exit ...).
// These two functions are the only place where one becomes the other.
#include "WinTypes.h"

// The wx id of a command: the standard commands (0xE100 and up) their stock ids, other numbers from
// 0xE000 up a private range, 32767..49150 the number less 16384, lower numbers themselves.
int ToWxId(UINT command);
// The command of a wx id; the inverse of ToWxId.
UINT FromWxId(int id);
