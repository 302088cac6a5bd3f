#pragma once
// The thread's last error code: helpers that report failure by return value leave the reason here.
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
