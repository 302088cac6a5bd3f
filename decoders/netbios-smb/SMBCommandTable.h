#pragma once
// The SMB command decoders, one per command code, found through one table. A command decoder adds
// the lines of one command block under the block's command node:
//   - block is the frame offset of the block's Word Count byte, which is also the decoder's offset
//     on entry; it returns the frame offset just past the bytes it accounted for (the chain walk
//     does not use it);
//   - it chooses the request or response layout by Message().IsResponse and reads strings as
//     Message().IsUnicode says, advancing the offset by every line it adds; bytes it passes over
//     without a line stay for the message's closing dump;
//   - an AndX decoder stores what it shows as "AndX Command:" and "AndX Offset:" in
//     Message().AndXCommand and Message().AndXOffset, in both layouts; no other decoder touches them;
//   - it reads through the decoder's bounded frame only: a field past the frame's end throws the
//     truncation signal, which ends the message's lines at the SMB decoder's read guard.
// It is never called for a block whose Word Count and Byte Count are both 0.
//
// Each group of commands is written in a file of its own, which defines its rows (code -> decoder)
// and is listed in SMBCommandTable.cpp; every code without a row is shown by the unknown-command
// decode.
#include <cstddef>
#include <span>

#include "SMBDecoder.h"

using SMBCommandDecoder = size_t (*)(CSMBDecoder& smb, HTREEITEM node, size_t block);

struct SMB_COMMAND_DECODER {
    BYTE Code;
    SMBCommandDecoder Decode;
};

// The decoder of a command code (the unknown-command decode for a code without one).
SMBCommandDecoder GetSMBCommandDecoder(BYTE code);
// Puts decoder in the code's place (null: the table's own) and returns the one it replaces: the
// tests stand command decoders of their own there to drive the chain walk. Not for use while
// messages are decoded on another thread.
SMBCommandDecoder ReplaceSMBCommandDecoder(BYTE code, SMBCommandDecoder decoder);

// The rows of each command group, from the group's own file.
std::span<const SMB_COMMAND_DECODER> SMBSessionCommandRows();  // negotiate, session, tree connect
std::span<const SMB_COMMAND_DECODER> SMBTransaction2CommandRows();
std::span<const SMB_COMMAND_DECODER> SMBNTCommandRows();  // NT create, transaction, cancel, rename
std::span<const SMB_COMMAND_DECODER> SMBSearchPrintCommandRows();

// Any command without a decoder of its own, both directions: "Word Count:", the parameter words in
// hex, "Byte Count:" and a "Data:" node with the byte section in hex.
size_t DecodeSMBUnknownCommand(CSMBDecoder& smb, HTREEITEM node, size_t block);
