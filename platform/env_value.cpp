/*
 * Reads an environment variable, giving an empty string when unset.
 */
#include "platform/env_value.h"

#include <cstdlib>

namespace plat {

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace plat
