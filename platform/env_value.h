#pragma once
#include <string>

namespace plat {

// The value of an environment variable; empty when it is unset.
std::string EnvValue(const char* name);

}  // namespace plat
