// The program's entry and exit: start-up on the embedded document, the colour schemes, and the
// shutdown that gives the screen back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/run_values.h"
#include "console/screen.h"
#include "console/virtual_pc.h"
#include "viewer/viewer_state.h"

namespace selfdoc {

// The adapter's kind as start-up found it, for the bright-background switch at start and end.
extern RunValue<Intensity> IntensityMode;
// The colour scheme argument as a number; valid from 0 to kLastColourScheme.
extern RunValue<int32_t> ColourArgument;

// The colour schemes are numbered 0 to this.
constexpr int kLastColourScheme = 18;

void SetColourScheme(uint8_t n);

// Runs the whole program on the machine: the reset of all program state (ResetProgramState),
// console and screen layer set-up, start-up, the command loop, and the shutdown. Returns the exit
// code. A test whose keys run out gets KeyboardExhausted thrown through.
int RunReader(VirtualPc& pc, const std::vector<std::string>& arguments);

[[noreturn]] void Shutdown(ViewerState& state);

}  // namespace selfdoc
