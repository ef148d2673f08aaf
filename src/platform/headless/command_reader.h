// Reads automation commands one per line and answers each printing command
// with one JSON line.
#pragma once

#include <istream>
#include <ostream>

#include "platform/headless/automation.h"

namespace kav {

// Runs to `quit` or the end of the input; returns 1 if any error was printed.
int runCommands(Automation& automation, std::istream& in, std::ostream& out);

}  // namespace kav
