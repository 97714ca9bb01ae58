// Values the program keeps for the whole of a run live in the module that means them. Each is
// declared as a RunValue (a number or flag, given its start value where it is defined) or a
// RunObject (a string, a file: it starts empty), which puts itself on one list as it is made;
// ResetRunValues walks that list, so a value declared this way cannot be left out of the reset
// between two runs in one process. A module whose state is not such a value (the document block)
// lists its reset with a RunReset. Every entry is made with the file that defines the value: a file
// the linker leaves out holds no value that could leak.
#pragma once

#include <type_traits>
#include <utility>

namespace selfdoc {

// One entry of the reset list. Entries are static objects, made before main and never removed.
class RunResetEntry {
public:
    RunResetEntry(const RunResetEntry&) = delete;
    RunResetEntry& operator=(const RunResetEntry&) = delete;
    virtual void Reset() = 0;

protected:
    RunResetEntry();
    ~RunResetEntry() = default;
};

// Puts every run value, object and listed reset back as the program starts, in no fixed order:
// an entry's reset touches only its own state.
void ResetRunValues();

// A reset that is not a value's: the function runs at every ResetRunValues.
class RunReset final : RunResetEntry {
public:
    explicit RunReset(void (*reset)()) : reset_(reset) {}
    void Reset() override { reset_(); }

private:
    void (*reset_)();
};

// A number, flag or character kept for a run. Reads and assigns as the plain value does.
template <class T>
class RunValue final : RunResetEntry {
    static_assert(std::is_scalar_v<T>, "a class-type value is a RunObject");

public:
    explicit RunValue(T start = T{}) : start_(start), value_(start) {}
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    RunValue& operator=(T value) {
        value_ = value;
        return *this;
    }
    // Takes the other's value, not its start value.
    RunValue& operator=(const RunValue& other) { return *this = other.value_; }
    void Reset() override { value_ = start_; }

private:
    const T start_;
    T value_;
};

// An object kept for a run, made and reset as T{}: it is the object (members, functions taking
// it), so it reads and assigns as the plain object does.
template <class T>
class RunObject final : public T, RunResetEntry {
public:
    RunObject() : T{} {}
    using T::operator=;
    // Takes the other's value.
    RunObject& operator=(const RunObject& other) {
        T::operator=(other);
        return *this;
    }
    void Reset() override { T::operator=(T{}); }
};

}  // namespace selfdoc
