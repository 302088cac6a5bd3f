#!/usr/bin/env python3
"""Writes decoders/framework/NTStatusNames.cpp, the table of NT status names the SMB decoder shows.

The names and values are the public NT status definitions: every STATUS_, RPC_NT_ and EPT_NT_ value
that ntstatus.h defines, read from the header as Debian's mingw-w64-common package installs it
(/usr/share/mingw-w64/include/ntstatus.h, placed in the public domain by its authors). After them
come the rows no such header holds: the RPC runtime's private RPC_P_ values, the security
package's SEC_E_ values and MAPI_E_LOGON_FAILED, which servers also send in SMB replies.

The rows are sorted by value for a binary search; rows of equal value keep their order, so that the
first one named still wins (0 is STATUS_SUCCESS before STATUS_WAIT_0, 0x80 STATUS_ABANDONED before
STATUS_ABANDONED_WAIT_0). Nothing at build time needs the header: the written table is checked in.

Usage: scripts/NTStatusTable.py [path of ntstatus.h] > decoders/framework/NTStatusNames.cpp
"""
import re
import sys

DEFAULT_HEADER = "/usr/share/mingw-w64/include/ntstatus.h"
PREFIXES = ("STATUS_", "RPC_NT_", "EPT_NT_")

# Values servers send that no ntstatus.h defines.
EXTRA_ROWS = [
    (0xC0021007, "RPC_P_RECEIVE_ALERTED"),
    (0xC0021008, "RPC_P_CONNECTION_CLOSED"),
    (0xC0021009, "RPC_P_RECEIVE_FAILED"),
    (0xC002100A, "RPC_P_SEND_FAILED"),
    (0xC002100B, "RPC_P_TIMEOUT"),
    (0xC002100C, "RPC_P_SERVER_TRANSPORT_ERROR"),
    (0xC002100E, "RPC_P_EXCEPTION_OCCURED"),
    (0xC0021012, "RPC_P_CONNECTION_SHUTDOWN"),
    (0xC0021015, "RPC_P_THREAD_LISTENING"),
    (0x80090300, "SEC_E_INSUFFICIENT_MEMORY"),
    (0x80090301, "SEC_E_INVALID_HANDLE"),
    (0x80090302, "SEC_E_UNSUPPORTED_FUNCTION"),
    (0x8009030B, "SEC_E_NO_IMPERSONATION"),
    (0x8009030D, "SEC_E_UNKNOWN_CREDENTIALS"),
    (0x8009030E, "SEC_E_NO_CREDENTIALS"),
    (0x8009030F, "SEC_E_MESSAGE_ALTERED"),
    (0x80090310, "SEC_E_OUT_OF_SEQUENCE"),
    (0x80090311, "SEC_E_NO_AUTHENTICATING_AUTHORITY"),
    (0x80040111, "MAPI_E_LOGON_FAILED"),
]

# The rows of equal value whose order is fixed: the first name wins.
FIRST_NAMES = {0x00000000: "STATUS_SUCCESS", 0x00000080: "STATUS_ABANDONED"}

DEFINE = re.compile(r"^\s*#\s*define\s+([A-Z0-9_]+)\s+\(\(NTSTATUS\)\s*0x([0-9A-Fa-f]{1,8})L?\)")


def header_rows(path):
    rows = []
    seen = set()
    with open(path, encoding="latin-1") as header:
        for line in header:
            match = DEFINE.match(line)
            if not match or not match.group(1).startswith(PREFIXES):
                continue
            name, value = match.group(1), int(match.group(2), 16)
            if name in seen:
                continue
            seen.add(name)
            rows.append((value, name))
    return rows


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_HEADER
    rows = header_rows(path)
    if len(rows) < 1000:
        sys.exit(f"{path}: only {len(rows)} status definitions, not the header expected")
    names = {name for _, name in rows}
    for value, name in EXTRA_ROWS:
        if name in names:
            sys.exit(f"{name} is in the header now: take it out of EXTRA_ROWS")
        rows.append((value, name))
    for value, name in FIRST_NAMES.items():
        equal = [n for v, n in rows if v == value]
        if not equal or equal[0] != name:
            sys.exit(f"0x{value:08X}: {name} is not the first name of its value ({equal})")
    # A stable sort: rows of one value stay in the order the header gives them.
    rows.sort(key=lambda row: row[0])

    out = sys.stdout
    out.write("// The NT status names. Written by scripts/NTStatusTable.py; do not edit by hand.\n")
    out.write('#include "NTStatusNames.h"\n\n')
    out.write("// clang-format off\n")
    out.write("const CODE_NAME_ENTRY NT_STATUS_NAMES[] = {\n")
    for value, name in rows:
        out.write(f'    {{static_cast<int32_t>(0x{value:08X}u), "{name}"}},\n')
    out.write("    {0, nullptr},\n")
    out.write("};\n")
    out.write("// clang-format on\n\n")
    out.write(f"const size_t NT_STATUS_NAME_COUNT = {len(rows)};\n")


if __name__ == "__main__":
    main()
