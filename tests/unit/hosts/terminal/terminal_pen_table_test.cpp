// The frame writer's table of pens: one index per pen, the looks that let blanks be skipped or
// erased, and the attribute pens and pen changes it keeps.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/pen.h"
#include "hosts/terminal/pen_table.h"
#include "hosts/terminal/terminal_caps.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

// A pen with only its colours set; the other fields keep their defaults, so a test turns on just
// the one it is about. A colour of -1 is the terminal's default.
Pen Colours(int16_t fg, int16_t bg) {
    Pen pen;
    pen.fg = fg;
    pen.bg = bg;
    return pen;
}

TEST(PenTable, EachPenHasOneIndexAndTheDefaultIsTheFirst) {
    const TerminalCaps caps = CapsFor("xterm-256color");
    PenTable pens(ColourModeOf(caps), caps);
    // A new table already holds the default pen, so asking for it adds nothing.
    EXPECT_EQ(pens.Intern(Pen{}), PenTable::kDefault);
    const PenId red = pens.Intern(Colours(1, 4));
    Pen bold_red = Colours(1, 4);
    bold_red.bold = true;
    const PenId bold = pens.Intern(bold_red);
    EXPECT_NE(red, PenTable::kDefault);
    EXPECT_NE(red, bold);
    // Asking again with equal pens, after others were added, must find the first indexes. That
    // leaves three pens: the default, the plain one and the bold one.
    EXPECT_EQ(pens.Intern(Colours(1, 4)), red);
    EXPECT_EQ(pens.Intern(bold_red), bold);
    EXPECT_EQ(pens.size(), 3u);
    EXPECT_EQ(pens[red].pen, Colours(1, 4));
    EXPECT_EQ(pens[bold].pen, bold_red);
}

TEST(PenTable, BlanksLookAlikeByBackgroundUnlessReversedOrUnderlined) {
    Pen reverse = Colours(7, 0);
    reverse.reverse = true;
    Pen underline = Colours(7, 0);
    underline.underline = true;
    Pen bold = Colours(3, 0);
    bold.bold = true;
    struct Case {
        const char* name;
        Pen a, b;
        bool same_look;
    };
    // A blank has no strokes, so foreground and bold do not show in it. Reverse fills it with the
    // foreground, 7 instead of 0, and underline draws a line through the cell. Background -1 is
    // kept apart from 0 because a terminal's default need not be its colour 0.
    const Case cases[] = {
        {"other foreground", Colours(7, 0), Colours(2, 0), true},
        {"bold", Colours(7, 0), bold, true},
        {"other background", Colours(7, 0), Colours(7, 1), false},
        {"default background", Colours(7, -1), Colours(7, 0), false},
        {"reversed", Colours(7, 0), reverse, false},
        {"underlined", Colours(7, 0), underline, false},
        {"reversed and underlined", reverse, underline, false},
    };
    const TerminalCaps caps = CapsFor("xterm-256color");
    for (const Case& c : cases) {
        PenTable pens(ColourModeOf(caps), caps);
        // The two Intern calls may run in either order, so the answer must not depend on which pen
        // got the lower index.
        EXPECT_EQ(pens.SameLook(pens.Intern(c.a), pens.Intern(c.b)), c.same_look) << c.name;
    }
}

TEST(PenTable, ErasingShowsTheBlanksOnlyInPlainPensTheTerminalErasesIn) {
    Pen reverse = Colours(7, -1);
    reverse.reverse = true;
    Pen underline = Colours(7, 4);
    underline.underline = true;
    struct Case {
        Pen pen;
        // Whether the terminal erases in the current background colour (true) or in its default
        // one (false).
        bool bce;
        bool erasable;
    };
    // Background 4 survives an erase only with bce, while -1 comes out right either way. The
    // reversed and underlined pens have a background that would pass with bce on, so only their
    // reverse or underline can make them false.
    const Case cases[] = {
        {Colours(7, 4), true, true},  {Colours(7, 4), false, false}, {Colours(7, -1), false, true},
        {Colours(7, -1), true, true}, {reverse, true, false},        {underline, true, false},
    };
    for (const Case& c : cases) {
        TerminalCaps caps = CapsFor("xterm-256color");
        // Set before the table is built, since the constructor is where the table is given its
        // capabilities.
        caps.bce = c.bce;
        PenTable pens(ColourModeOf(caps), caps);
        EXPECT_EQ(pens[pens.Intern(c.pen)].erasable, c.erasable)
            << "bg " << c.pen.bg << " bce " << c.bce << " reverse " << c.pen.reverse;
    }
}

TEST(PenTable, AttributePensFollowTheBlinkStateAndAreMadeOnce) {
    for (const char* term : {"xterm-256color", "xterm", "linux", "vt100"}) {
        const TerminalCaps caps = CapsFor(term);
        const ColourMode mode = ColourModeOf(caps);
        PenTable pens(mode, caps);
        // Going back to true checks that pens kept from the first pass are found again and that
        // none from the false pass is left in their place.
        for (bool blink : {true, false, true}) {
            pens.SetBlink(blink);
            for (int attr = 0; attr < 256; ++attr) {
                const Pen wanted = PenForAttribute(uint8_t(attr), blink, mode, caps);
                const PenId id = pens.ForAttribute(uint8_t(attr));
                ASSERT_EQ(pens[id].pen, wanted) << term << " attr " << attr << " blink " << blink;
                // ForAttribute must share its indexes with Intern; a second index for an equal pen
                // would make the same pen look like a change.
                EXPECT_EQ(pens.Intern(wanted), id) << term << " attr " << attr;
            }
        }
    }
}

TEST(PenTable, ChangesAreThoseBetweenThePens) {
    const TerminalCaps caps = CapsFor("xterm-256color");
    PenTable pens(ColourModeOf(caps), caps);
    Pen blink = Colours(15, 1);
    blink.blink = true;
    const PenId ids[] = {PenTable::kDefault, pens.Intern(Colours(7, 1)), pens.Intern(blink),
                         pens.Intern(Colours(0, 7))};
    // The second round asks for the same 32 changes again, so what the table has kept is checked
    // as well as what it works out first.
    for (int round = 0; round < 2; ++round) {
        for (PenId from : ids) {
            for (PenId to : ids) {
                // Both answers are asked for the same pair in turn, so a change kept for a known
                // pen cannot pass for the one needed when the terminal's pen is unknown.
                for (bool known : {true, false}) {
                    EXPECT_EQ(Visible(pens.Change(known, from, to)),
                              Visible(PenChange(pens[from].pen, known, pens[to].pen, caps)))
                        << "from " << from << " known " << known << " to " << to;
                }
            }
        }
    }
}

TEST(PenTable, TheDefaultBackgroundKeepsWhatItCanOfTheCurrentPen) {
    const TerminalCaps caps = CapsFor("xterm-256color");
    TerminalCaps no_default_pair = caps;
    // Without op, which puts both colours back to the default, the background can go back only
    // through sgr0, and that loses the foreground too.
    no_default_pair.op.clear();
    TerminalCaps short_reset = caps;
    short_reset.sgr0 = "\x1b[m";
    Pen reverse = Colours(231, 16);
    reverse.reverse = true;
    Pen blink = Colours(231, 16);
    blink.blink = true;
    struct Case {
        const char* name;
        // A reference, so the three sets of capabilities above must outlive the cases.
        const TerminalCaps& caps;
        bool known;
        Pen current;
        Pen wanted;
    };
    // Keeping the foreground saves setting it again, so 231 on 16 becomes 231 on -1, even where
    // the reset is only three bytes. When the current pen is unknown, reversed or blinking, the
    // plain default pen is wanted instead.
    const Case cases[] = {
        {"the background alone goes back", caps, true, Colours(231, 16), Colours(231, -1)},
        {"already there", caps, true, Colours(231, -1), Colours(231, -1)},
        {"unknown", caps, false, Colours(231, 16), Pen{}},
        {"reversed", caps, true, reverse, Pen{}},
        {"blinking", caps, true, blink, Pen{}},
        {"only through the reset", no_default_pair, true, Colours(231, 16), Pen{}},
        {"a foreground, the reset short", short_reset, true, Colours(231, 16), Colours(231, -1)},
    };
    for (const Case& c : cases) {
        PenTable pens(ColourModeOf(c.caps), c.caps);
        const PenId current = pens.Intern(c.current);
        // DefaultBackground gives an index, not a pen, so the result is looked up in the same
        // table that made it.
        EXPECT_EQ(pens[pens.DefaultBackground(c.known, current)].pen, c.wanted) << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
