/*
 * Maps code page 437 bytes to Unicode by table, and back by searching that mapping.
 */
#include "console/cp437.h"

#include <array>

namespace selfdoc {

namespace {

const char32_t kLow[32] = {U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
                           U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
                           U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
const char32_t kDelete = U'⌂';
// The 129th element holds the literal's terminating zero.
const char32_t kHigh[129] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
    if (byte < 32) return kLow[byte];
    if (byte == 127) return kDelete;
    if (byte > 127) return kHigh[byte - 128];
    return char32_t(byte);
}

int UnicodeToCp437(char32_t ch) {
    // Control codes pass unchanged too: 1 gives 1, though byte 1 maps to a face.
    if (ch < 128) return int(ch);
    // Byte 0 maps to a blank, already answered above as 32.
    for (int b = 1; b < 256; ++b) {
        if (b >= 32 && b < 127) continue;
        if (Cp437ToUnicode(uint8_t(b)) == ch) return b;
    }
    return -1;
}

}  // namespace selfdoc
