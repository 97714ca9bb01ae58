// The policy the reader's hosts share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "hosts/screen_host.h"
#include "console/run_values.h"
#include "tests/unit/reader_fixture.h"

namespace selfdoc {

namespace {

// The expected times fit an interval of 40 ms. With a frame at 0, the polls at 20 and 30 come too
// early and the one at 40 is let through; that frame then holds back the poll at 79 and lets the
// one at 80 pass.
TEST(BusyPresentThrottleTest, ShowsFromTheSecondPollInARowAtMostEveryInterval) {
    // 'p' polls for keys, 'w' waits, 's' shows the screen from elsewhere; a poll that is let
    // through shows the screen as a host does.
    struct Event {
        char what;
        // Times are handed to the throttle rather than read from a clock, so the cases run without
        // sleeping and give the same result on every run.
        int64_t at_ms;
    };
    const struct {
        const char* name;
        std::vector<Event> events;
        std::vector<int64_t> shown_at;  // the polls that were let through
    } kCases[] = {
        // clang-format off
        {"a command that polls once before it sleeps costs no frame", {{'s', 0}, {'p', 100}, {'w', 100}, {'p', 200}, {'w', 200}, {'p', 900}}, {}},
        {"the second poll in a row shows", {{'s', 0}, {'p', 100}, {'p', 101}}, {101}},
        {"a job that polls as it works is shown every interval",
         {{'s', 0},
          {'p', 10},
          {'p', 20},
          {'p', 30},
          {'p', 40},
          {'p', 50},
          {'p', 60},
          {'p', 79},
          {'p', 80}},
         {40, 80}},
        {"the interval counts from the last frame, whoever showed it", {{'s', 0}, {'p', 30}, {'s', 35}, {'p', 50}, {'p', 60}, {'p', 74}, {'p', 75}}, {75}},
        {"a wait between polls starts the count again", {{'s', 0}, {'p', 100}, {'w', 100}, {'p', 200}, {'p', 201}}, {201}},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // A new throttle for each case, so neither the last frame's time nor the count of polls in
        // a row carries over.
        BusyPresentThrottle throttle;
        std::vector<int64_t> shown;
        for (const Event& e : c.events) {
            if (e.what == 'w') throttle.Waited();
            if (e.what == 's') throttle.Shown(e.at_ms);
            if (e.what == 'p' && throttle.Poll(e.at_ms)) {
                shown.push_back(e.at_ms);
                // A poll that is let through doesn't restart the interval by itself here: the
                // frame is reported separately, just as one shown from elsewhere is.
                throttle.Shown(e.at_ms);
            }
        }
        EXPECT_EQ(shown, c.shown_at) << c.name;
    }
}

TEST(RefusedKeysTest, OneBeepForABurstWithARefusedKey) {
    RefusedKeys refused;
    EXPECT_FALSE(refused.BeepDue());
    // The two refused keys sit between accepted ones, so a later key that is taken must not cancel
    // the beep already owed.
    for (bool taken : {true, false, false, true}) refused.Typed(taken);
    EXPECT_TRUE(refused.BeepDue());
    // Asking also settles the debt: the first true answer clears it, so a caller must beep on that
    // answer.
    EXPECT_FALSE(refused.BeepDue()) << "the burst has had its beep";
    refused.Typed(true);
    EXPECT_FALSE(refused.BeepDue());
}

// The machine full, the backlog keeps the rest in order and hands them on as the program takes
// keys; no key is lost however many were read.
TEST(KeyBacklogTest, KeepsWhatTheMachineHasNoRoomForAndHandsItOnInOrder) {
    VirtualPc pc;
    SetMachine(&pc);
    ResetRunValues();
    InitConsole({});
    KeyBacklog backlog;
    // The machine takes keys in two places, its keyboard buffer and its held keys, and both have
    // to be full before the backlog keeps anything back.
    const size_t room = VirtualPc::kKeyboardStrokes + VirtualPc::kHeldKeys;
    std::vector<int> sent;
    for (size_t i = 0; i < room + 100; ++i) {
        const int key = 'a' + int(i % 26);
        backlog.Add({VirtualPc::HeldKey::Typed, key});
        sent.push_back(key);
    }
    backlog.Add({VirtualPc::HeldKey::AltOrCharacter, ExtendedKeyCode(pc_scan::kAlt1), '1'});
    // An extended key reaches the program as two values, a zero and then the scan code, so this
    // one backlog entry adds two entries to the expected list.
    sent.push_back(0);
    sent.push_back(pc_scan::kAlt1);
    backlog.Add({VirtualPc::HeldKey::Pasted, 'p'});  // no field open: dropped when reached
    backlog.Add({VirtualPc::HeldKey::Typed, 'z'});
    sent.push_back('z');
    EXPECT_EQ(backlog.Deliver(pc), room);
    // 100 typed keys beyond the room, then the Alt key, the pasted one and the 'z' make 103; the
    // pasted key still counts because it is dropped only when its turn comes.
    EXPECT_EQ(backlog.Size(), 103u);
    EXPECT_EQ(backlog.Deliver(pc), 0u) << "still full";
    std::vector<int> got;
    while (!backlog.Empty() || !pc.keyboard.empty() || !pc.held_keys.empty()) {
        got.push_back(GetKey());
        // Each key read makes room, so delivering after every read keeps the machine supplied and
        // GetKey is not left waiting while the backlog still has keys.
        backlog.Deliver(pc);
    }
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "the keys in the order read";
}

TEST(HostPolicyTest, RequestedRowsAreTheHostsHeightWithinWhatTheScreenCanHave) {
    const struct {
        int host_rows, program_rows, requested;
    } kCases[] = {
        {25, 25, 0}, {30, 25, 30}, {24, 25, 24}, {0, 25, 1}, {300, 25, 255}, {300, 255, 0},
    };
    for (const auto& c : kCases) {
        VirtualPc pc(AdapterKind::Vga, c.program_rows);
        // 77 is a result no case expects, so a call that left the field untouched would fail,
        // including where 0 means that no change is requested.
        pc.requested_rows = 77;
        RequestRows(pc, c.host_rows);
        EXPECT_EQ(pc.requested_rows, c.requested) << c.host_rows << " over " << c.program_rows;
    }
}

// A host on nothing: its Present takes the screen over unless it cannot; its keys come from a
// list, at once, until its input closes; it counts what it was asked to do.
class FakeScreen : public ScreenHost {
public:
    bool can_take_over = true;
    bool input_closes = false;
    std::vector<int> keys;
    int presents = 0, key_takes = 0, bells = 0;

    void Present(VirtualPc&) override {
        ++presents;
        // The takeover is noted once, however often the screen is presented; a refused takeover
        // still counts as a present.
        if (can_take_over && !TakenOver()) NoteTakenOver();
        NoteShown();
    }
    std::u32string EarlyOutput() { return TakeEarlyOutput(); }
    using ScreenHost::TakenOver;

private:
    bool TakeKeys(VirtualPc& pc, int) override {
        ++key_takes;
        if (input_closes) {
            // The closed input has to be reported as well as returning false, since false alone
            // also means that no key has come yet.
            ReportInputGone();
            return false;
        }
        for (int key : keys) pc.TypeKey(key);
        // Emptied so that each listed key is typed once, even if the host is asked again.
        keys.clear();
        return !pc.keyboard.empty();
    }
    void Bell() override { ++bells; }
};

// GoogleTest builds a new fixture for each test, so the flags, key list and counters of the host
// start afresh.
class ScreenHostTest : public testing::Test {
protected:
    void SetUp() override {
        SetMachine(&pc);
        pc.host = &host;
        ResetRunValues();
        InitConsole({});
    }
    VirtualPc pc;
    FakeScreen host;
};

TEST_F(ScreenHostTest, BeforeTheTakeoverAPollTakesNoKeysAndAWaitTakesTheScreenOverFirst) {
    host.keys = {'a'};
    // A key is ready in the list, yet the poll answers no: it neither shows the screen nor asks
    // the host.
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(host.presents, 0);
    EXPECT_EQ(host.key_takes, 0);
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_TRUE(host.TakenOver());
    EXPECT_EQ(host.key_takes, 1);
}

TEST_F(ScreenHostTest, StandardOutputIsKeptAsTextUntilTheTakeoverThenOnlyTheBellReachesTheHost) {
    WriteString("\a\001A\263\010\r\n");
    EXPECT_EQ(host.bells, 0) << "a bell before the takeover is part of the text";
    // Bell, carriage return and line feed stay control characters, while the other bytes become
    // their code page 437 glyphs: 1 is U+263A, octal 263 (179) is U+2502, and 8 is U+25D8 rather
    // than a backspace.
    EXPECT_EQ(host.EarlyOutput(), U"\a\u263AA\u2502\u25D8\r\n");
    WriteString("gone at the takeover");
    host.Present(pc);
    // Text not collected before the takeover is discarded by it, so a host that wants to keep it
    // must take it first.
    EXPECT_EQ(host.EarlyOutput(), U"");
    WriteString("x\ay\a");
    EXPECT_EQ(host.bells, 2);
    EXPECT_EQ(host.EarlyOutput(), U"");
}

TEST_F(ScreenHostTest, AScreenThatCannotBeTakenOverEndsTheProgramAtItsFirstWait) {
    host.can_take_over = false;
    host.keys = {'a'};
    try {
        GetKey();
        FAIL() << "GetKey returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_TRUE(host.InputGone());
    // The wait ends through ProgramExit before the host is asked, so the listed 'a' is never
    // typed.
    EXPECT_EQ(host.key_takes, 0);
}

TEST_F(ScreenHostTest, ADelayTakesTheKeysTypedMeanwhileAndEndsAtOnceWhenTheInputCloses) {
    host.Present(pc);
    host.keys = {'a'};
    DelayMs(1);
    // At least one, because the number of times a delay asks for keys depends on timing.
    EXPECT_GE(host.key_takes, 1);
    EXPECT_EQ(GetKey(), 'a');
    host.input_closes = true;
    try {
        // Ten minutes, far longer than a test should last, so the exception has to come from the
        // closed input and not from the delay running out.
        DelayMs(600000);
        FAIL() << "DelayMs returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
}

TEST(ScreenHostReaderTest, TheColourMessageIsKeptAsTextForTheHostToWriteOut) {
    BlockSwap block;
    block.Load(NumberedLines(3));
    VirtualPc pc(AdapterKind::Vga, 25);
    FakeScreen host;
    pc.host = &host;
    const RunResult result = RunWithKeys(pc, {"99"}, {});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.code, 0);
    // 99 lies outside 0..18, so the run ends with the message while the screen is not yet taken
    // over; after a takeover this text would be empty.
    EXPECT_EQ(host.EarlyOutput(), U"\r\nValid colours 0..18\r\n");
}

}  // namespace

}  // namespace selfdoc
