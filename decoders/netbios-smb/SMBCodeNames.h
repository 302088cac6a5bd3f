#pragma once
// Names of the SMB codes that only the SMB decoder and its command decoders show: buffer formats,
// the server and hardware error classes, the transaction families' function codes and the LANMAN
// remote API. The command names, DOS errors and NT status names stay with the shared tables in
// CodeNames.h. Every lookup returns a text of static lifetime ("unknown" for a code without a row)
// and keeps no state.
#include "WinTypes.h"

const char* GetSMBBufferFormatName(UINT code);          // by the low byte
const char* GetSMBServerErrorName(UINT code);           // error class 2, by the whole 16-bit code
const char* GetSMBHardwareErrorName(UINT code);         // error class 3
const char* GetSMBPipeFunctionName(UINT code);          // by the low 16 bits
const char* GetTrans2SubcommandName(UINT code);
const char* GetSMBNTTransactionFunctionName(UINT code);  // by the low 16 bits
// The function number that begins a remote API call on \PIPE\LANMAN, by its low 16 bits.
const char* GetLANMANApiName(UINT code);
// The short command names of an "AndX Command:" value, by the low 8 bits (0xFF: "unknown").
const char* GetSMBAndXCommandName(UINT code);
const char* GetSMBOplockLevelName(UINT level);          // by the low 8 bits
const char* GetSMBOpenFunctionName(UINT function);      // by the low three bits
const char* GetSMBOpenActionName(UINT action);          // by the whole value
const char* GetSMBFileTypeName(UINT type);              // by the low 8 bits
