#include "viewer/key_reader.h"

#include "console/console.h"

namespace selfdoc {

RunValue<bool> ExtendedKey{false};

uint8_t ReadCommandKey() {
    // The one wait for the dialogs and the line editor. The command loop has already waited in
    // WaitForKeyOrResize, which also wakes for a resize, so for it the key is here and the loop
    // does not turn.
    while (!KeyWaiting()) IdleCall();
    uint8_t code = GetKey();
    if (code == 0) {
        ExtendedKey = true;
        return GetKey();
    }
    ExtendedKey = false;
    return code;
}

}  // namespace selfdoc
