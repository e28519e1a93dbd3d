#pragma once
#include <string>

namespace eng {

// The folder of the running program (SDL's base path), without a trailing separator; empty
// when the system cannot tell.
std::string ExecutableDir();

}  // namespace eng
