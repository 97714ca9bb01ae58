/*
 * Idles until a key waits, then folds a two-code key into one code plus ExtendedKey.
 */
#include "viewer/key_reader.h"

#include "console/console.h"

namespace selfdoc {

RunValue<bool> ExtendedKey{false};

uint8_t ReadCommandKey() {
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
