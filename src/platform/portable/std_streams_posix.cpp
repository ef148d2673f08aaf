// POSIX standard streams are bytes already and always lead somewhere (if
// only to /dev/null).
#ifndef _WIN32

#include "platform/portable/std_streams.h"

namespace kav {

StandardStreams::StandardStreams() = default;
StandardStreams::~StandardStreams() = default;
std::string StandardStreams::keptErrors() const { return {}; }

}  // namespace kav

#endif  // _WIN32
