#pragma once
// The thread's last error code, as the Windows program reported failures of some helpers.
#include "WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

namespace lasterror_detail {
inline thread_local DWORD g_LastError = ERROR_SUCCESS;
}

inline DWORD GetLastError()
{
    return lasterror_detail::g_LastError;
}

inline void SetLastError(DWORD code)
{
    lasterror_detail::g_LastError = code;
}
