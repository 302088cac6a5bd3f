#include "WiretapLibrary.h"

#include <mutex>

#include <wireshark.h>
#include <wiretap/wtap.h>
#include <wsutil/wslog.h>

void InitWiretapLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Without a log set-up at warning level every open prints debug lines to the terminal.
        ws_log_init("zelna", nullptr);
        ws_log_set_level(LOG_LEVEL_WARNING);
        wtap_init(FALSE);
    });
}
