/*
 * Each Set saves a variable's earlier value only on its first touch, then sets or unsets it and
 * reloads the test controls. The destructor restores the saved values newest first and then
 * reloads the controls once.
 */
#include "tests/support/scoped_env.h"

#include <cstdlib>

#include "platform/test_controls.h"

cScopedEnv::cScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
  for (const auto& [name, value] : vars) Set(name, value);
}

cScopedEnv::~cScopedEnv() {
  // Nothing was ever set, or the object was moved from, so there is nothing to restore and no
  // reload.
  if (m_saved.empty()) return;
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
    else unsetenv(it->first.c_str());
  }
  plat::ReloadTestControls();
}

void cScopedEnv::Set(const char* name, const char* value) {
  bool saved = false;
  // A name already saved keeps its first saved value. Setting "A" twice still puts back the value
  // "A" had before this object.
  for (const auto& s : m_saved) saved = saved || s.first == name;
  if (!saved) {
    const char* old = std::getenv(name);
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  if (value) setenv(name, value, 1);
  else unsetenv(name);
  plat::ReloadTestControls();
}
