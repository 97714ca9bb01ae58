// The colours every PC attribute is shown in, in each colour mode that picks them from a palette:
// all 256 foreground and background pairs (blink off, so the bright backgrounds too), pinned so
// that a change in the colour maths or the choice cannot move one unseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hosts/terminal/pen.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

namespace {

// Row b of a table is background b; each entry "FFBB" is the pen's foreground and background
// in hex, a bold foreground of 8 colours counted as bright (colour + 8).
struct ModeChoices {
    const char* name;
    // Handed to PenForAttribute as it stands, not worked out from the capabilities, so a table
    // belongs to exactly the mode named here.
    ColourMode mode;
    // Sixteen entries to a string, the place in the string being the foreground. A table must give
    // all sixteen strings: one left out would be a null pointer, which the comparison with a
    // std::string cannot take.
    const char* rows[16];
};

// Places follow the PC's colour order, entries the palette's: attribute 01, blue on black, is
// "0400" in the first two tables and "1310" in 256 colours, colour 19 on colour 16. The pair is
// chosen together, so the background can change within a row: attribute 2e with 8 colours is
// "0b00", not something on 02. Different attributes may also share a pen, as 07 and 08 do with 8
// colours.
const ModeChoices kChoices[] = {
    {"8 colours",
     ColourMode::Eight,
     {
         "0000 0400 0200 0600 0100 0500 0300 0700 0700 0c00 0a00 0e00 0900 0d00 0b00 0f00",
         "0004 0404 0204 0604 0104 0504 0304 0704 0804 0d04 0a04 0e04 0704 0704 0b04 0f04",
         "0002 0402 0202 0602 0102 0502 0102 0702 0002 0c02 0f02 0002 0902 0d02 0b00 0002",
         "0006 0406 0206 0606 0106 0506 0106 0706 0006 0c06 0a00 0e00 0906 0d06 0b00 0f00",
         "0001 0401 0201 0601 0101 0501 0301 0701 0801 0401 0a01 0e01 0701 0d00 0b01 0f01",
         "0005 0405 0205 0605 0105 0505 0305 0705 0805 0405 0a05 0e05 0904 0d04 0b05 0f05",
         "0003 0403 0201 0601 0103 0503 0303 0701 0803 0c03 0a01 0e01 0903 0d03 0b01 0f01",
         "0007 0407 0207 0607 0107 0507 0107 0707 0807 0c07 0a00 0e00 0907 0d07 0b00 0807",
         "0007 0c00 0200 0600 0100 0500 0300 0700 0800 0c00 0a00 0e00 0900 0d00 0b00 0f00",
         "0005 0d04 0204 0604 0104 0504 0304 0704 0804 0c04 0a04 0e04 0904 0d04 0b04 0f04",
         "0002 0402 0f02 0f02 0002 0402 0002 0f02 0002 0402 0a02 0e02 0102 0502 0b02 0f02",
         "0006 0406 0200 0006 0107 0406 0006 0f06 0006 0406 0a06 0e06 0106 0506 0b06 0f06",
         "0003 0407 0201 0601 0107 0d01 0701 0701 0701 0401 0a01 0e01 0901 0d01 0b01 0f01",
         "0005 0407 0205 0605 0705 0d04 0304 0705 0705 0405 0a05 0e05 0905 0d05 0b05 0f05",
         "0003 0402 0003 0003 0107 0003 0003 0003 0003 0402 0a03 0e03 0003 0403 0b03 0f03",
         "0007 0407 0807 0807 0107 0407 0107 0807 0807 0407 0207 0607 0107 0507 0b07 0f07",
     }},
    {"16 colours",
     ColourMode::Sixteen,
     {
         "0000 0400 0200 0600 0100 0500 0300 0700 0800 0c00 0a00 0e00 0900 0d00 0b00 0f00",
         "0004 0404 0204 0604 0104 0504 0304 0704 0804 0d04 0a04 0e04 0704 0704 0b04 0f04",
         "0002 0402 0202 0602 0102 0502 0102 0702 080a 0c02 0a08 0e08 0902 0d02 0b08 0f08",
         "0006 0406 0206 0606 0106 0506 0106 0706 080e 0c06 0a08 0e08 0906 0d06 0b08 0f08",
         "0001 0401 0201 0601 0101 0501 0301 0701 0801 0401 0a01 0e01 0701 0d00 0b01 0f01",
         "0005 0405 0205 0605 0105 0505 0305 0705 0805 0405 0a05 0e05 0904 0d04 0b05 0f05",
         "0003 0403 0201 0601 0103 0503 0303 0701 0803 0c03 0a01 0e01 0903 0d03 0b01 0f01",
         "0007 0407 0207 0607 0107 0507 0107 0707 0807 0c07 0a08 0e08 0907 0d07 0b08 0f08",
         "0008 0408 0a08 0e08 0108 0508 0308 0708 0808 0408 0a00 0e08 0900 0d00 0b08 0f08",
         "000c 040d 020c 060c 0104 0504 030c 070c 0804 0c0c 0a0c 0e0c 0904 0d04 0b0c 0f0c",
         "000a 040a 080a 080a 010a 050a 010a 080a 000a 0c0a 0a0a 0e0a 090a 0d0a 0b0a 0f0a",
         "000e 040e 080e 080e 010e 050e 010e 080e 080e 0c0e 0a0e 0e0e 090e 0d0e 0b0e 0f0e",
         "0009 0407 0209 0609 0107 0409 0309 0709 0009 0409 0a09 0e09 0909 0d09 0b09 0f09",
         "000d 0407 020d 060d 000d 040d 030d 070d 000d 040d 0a0d 0e0d 090d 0d0d 0b0d 0f0d",
         "000b 040b 080b 080b 010b 050b 010b 080b 080b 0c0b 0a0b 0e0b 090b 0d0b 0b0b 0f0b",
         "000f 040f 080f 080f 010f 050f 010f 080f 080f 0c0f 0a0f 0e0f 090f 0d0f 0b0f 0f0f",
     }},
    {"256 colours",
     ColourMode::Colours256,
     {
         "1010 1310 2210 2510 7c10 7f10 8210 f810 f010 3f10 5310 5710 cb10 cf10 e310 e710",
         "1013 1313 2213 2513 7c13 7f13 8213 f813 f013 3f13 5313 5713 cb13 cf13 e313 e713",
         "1022 1322 2222 2522 7c22 7f22 8222 f822 f022 3f22 5322 5722 cb22 cf22 e322 e722",
         "1025 1325 2225 2525 7c25 7f25 8225 f825 f025 3f25 5325 5725 cb25 cf25 e325 e725",
         "107c 137c 227c 257c 7c7c 7f7c 827c f87c f07c 3f7c 537c 577c cb7c cf7c e37c e77c",
         "107f 137f 227f 257f 7c7f 7f7f 827f f87f f07f 3f7f 537f 577f cb7f cf7f e37f e77f",
         "1082 1382 2282 2582 7c82 7f82 8282 e782 f082 3f82 5382 5782 cb82 cf82 e382 e782",
         "10f8 13f8 22f8 25f8 7cf8 7ff8 82e7 f8f8 f0f8 13f8 53f8 57f8 cbf8 cff8 e3f8 e7f8",
         "10f0 13f0 22f0 25f0 7cf0 7ff0 82f0 f8f0 f0f0 3ff0 53f0 57f0 cbf0 cff0 e3f0 e7f0",
         "103f 133f 223f 253f 7c3f 7f3f 823f f813 f03f 3f3f 533f 573f cb3f cf3f e33f e73f",
         "1053 1353 2253 2553 7c53 7f53 8253 f853 f053 3f53 5353 5753 cb53 cf53 e353 e753",
         "1057 1357 2257 2557 7c57 7f57 8257 f857 f057 3f57 5357 5757 cb57 cf57 e357 e757",
         "10cb 13cb 22cb 25cb 7ccb 7fcb 82cb f8cb f0cb 3fcb 53cb 57cb cbcb cfcb e3cb e7cb",
         "10cf 13cf 22cf 25cf 7ccf 7fcf 82cf f8cf f0cf 3fcf 53cf 57cf cbcf cfcf e3cf e7cf",
         "10e3 13e3 22e3 25e3 7ce3 7fe3 82e3 f8e3 f0e3 3fe3 53e3 57e3 cbe3 cfe3 e3e3 e7e3",
         "10e7 13e7 22e7 25e7 7ce7 7fe7 82e7 f8e7 f0e7 3fe7 53e7 57e7 cbe7 cfe7 e3e7 e7e7",
     }},
};

// Builds one table row from what PenForAttribute picks now, spaced exactly as the pinned rows are,
// so that the two can be compared as plain strings.
std::string ShownRow(int bg, ColourMode mode) {
    // Filled in by hand, so the result does not depend on the terminal descriptions a machine has.
    // The same values serve all three modes: colors stays 256 even where the mode is Eight.
    TerminalCaps caps;
    caps.setaf = "\x1b[3%p1%dm";
    caps.setab = "\x1b[4%p1%dm";
    caps.colors = 256;
    caps.bold = "\x1b[1m";
    std::string row;
    for (int fg = 0; fg < 16; ++fg) {
        // The background goes in the high four bits and the foreground in the low four: 2 and 14
        // give 0x2e. With blink false the top bit belongs to the background, which is how 8 to 15
        // become backgrounds of their own.
        const Pen pen = PenForAttribute(uint8_t(bg << 4 | fg), false, mode, caps);
        char entry[8];
        // Bold adds 8 whatever the mode, so a bold 3 reads 0b, and a pen that became bold in 256
        // colours would no longer match its entry. A default colour, -1, would print as a run of
        // f's cut short by the buffer, and could not match either.
        std::snprintf(entry, sizeof entry, "%02x%02x", pen.fg + (pen.bold ? 8 : 0), pen.bg);
        // Blanks go between entries only: a row is 16 times 4 digits and 15 blanks, 79 characters.
        if (fg > 0) row += ' ';
        row += entry;
    }
    return row;
}

TEST(PenColours, EveryAttributeKeepsItsColoursInEveryPaletteMode) {
    for (const ModeChoices& choices : kChoices) {
        for (int bg = 0; bg < 16; ++bg) {
            // A row that differs does not stop the loops, so one run reports all the rows that
            // moved among the 3 times 16, or 768 pens.
            EXPECT_EQ(ShownRow(bg, choices.mode), choices.rows[bg])
                << choices.name << ", background " << bg;
        }
    }
}

}  // namespace

}  // namespace selfdoc
