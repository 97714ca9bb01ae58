#include "dialogs/yes_no.h"

#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "viewer/bottom_row.h"
#include "viewer/status_row.h"

namespace selfdoc {

bool AskYesNo(std::string_view question) {
    ShowPrompt(std::string(question) + " ? (Y/N) ");
    // Raw codes: the 0 of an extended key is ignored and its second code is tested like a
    // typed character.
    uint8_t answer;
    do {
        answer = UpperCaseChar(GetKey());
    } while (answer != 'Y' && answer != 'N');
    ShowStatusBar();
    return answer == 'Y';
}

}  // namespace selfdoc
