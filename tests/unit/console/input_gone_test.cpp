// A host that finds that no key can ever come (its terminal or console gone): the console
// services end the program.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/console.h"
#include "tests/unit/reader_fixture.h"

namespace selfdoc {

namespace {

// A host whose user has gone: every wait for keys or time finds that no key can ever come.
class GoneInput : public PcHost {
public:
    int asked = 0;
    bool FetchKeys(VirtualPc&, int) override {
        ++asked;
        ReportInputGone();
        return false;
    }
    void Delay(VirtualPc&, int) override {
        ++asked;
        ReportInputGone();
    }
};

TEST(InputGoneTest, EveryWaitForKeysOrTimeEndsTheProgramWithCodeZero) {
    const struct {
        const char* name;
        std::function<void()> service;
    } kCases[] = {
        {"GetKey", [] { GetKey(); }},
        {"KeyWaiting", [] { KeyWaiting(); }},
        {"WaitForKeyOrResize", [] { WaitForKeyOrResize(); }},
        {"DelayMs", [] { DelayMs(10); }},
        {"FetchTypedKeys (a stalled write's check for Esc)", [] { FetchTypedKeys(); }},
    };
    for (const auto& c : kCases) {
        VirtualPc pc;
        GoneInput host;
        pc.host = &host;
        SetMachine(&pc);
        try {
            c.service();
            ADD_FAILURE() << c.name << " returned";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 0) << c.name;
        } catch (const KeyboardExhausted&) {
            ADD_FAILURE() << c.name << ": taken for a test out of keys";
        }
        EXPECT_EQ(host.asked, 1) << c.name << ": the host is not asked again";
    }
}

// Keys typed, each when the program waits, and then the terminal goes away.
class KeysThenGone : public PcHost {
public:
    explicit KeysThenGone(std::vector<int> keys) : keys_(std::move(keys)) {}
    bool FetchKeys(VirtualPc& pc, int wait_ms) override {
        if (wait_ms >= 0 || !pc.keyboard.empty()) return true;
        if (next_ < keys_.size()) {
            pc.PushKey(keys_[next_++]);
            return true;
        }
        ReportInputGone();
        return false;
    }

private:
    std::vector<int> keys_;
    size_t next_ = 0;
};

TEST(InputGoneTest, AReaderWhoseTerminalGoesAwayEndsWithCodeZeroAfterTheKeysBefore) {
    BlockSwap block;
    block.Load(NumberedLines(60));
    int shown[2] = {};
    for (int downs : {0, 2}) {
        VirtualPc pc(AdapterKind::Vga, 25);
        KeysThenGone host(std::vector<int>(size_t(downs), keys::kDown));
        pc.host = &host;
        const RunResult result = RunWithKeys(pc, {}, {});
        ASSERT_TRUE(result.exited) << downs;
        EXPECT_EQ(result.code, 0) << downs;
        shown[downs / 2] = ShownLineNumber(pc);
    }
    EXPECT_EQ(shown[1], shown[0] + 2) << "the keys typed before it went away were read";
}

}  // namespace

}  // namespace selfdoc
