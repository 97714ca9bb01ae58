// The fuzzers' view of an input: bytes taken from the front, one decision after another. Past the
// end every byte reads as 0, so a short input still decides everything (as zeros).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace selfdoc {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    size_t Left() const { return size_ - at_; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() {
        const uint16_t low = Byte();
        return uint16_t(low | (Byte() << 8));
    }
    // Up to n bytes, fewer at the end of the input.
    std::string Bytes(size_t n) {
        n = n < Left() ? n : Left();
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A property the fuzzer checks did not hold: says which and ends the process, so that libFuzzer
// keeps the input.
[[noreturn]] inline void FuzzFailure(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, ...)                                            \
    do {                                                                      \
        if (!(condition)) FuzzFailure(#condition __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

}  // namespace selfdoc
