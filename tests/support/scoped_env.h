#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Environment variables set for the life of the object (a null value unsets one),
// with the test controls read again; when it goes, each variable is put back as
// it was and the controls are read again, so that no test hands its scripted
// answers, drivers or folders to the next one.
class cScopedEnv {
 public:
  cScopedEnv() = default;
  cScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars);
  ~cScopedEnv();
  cScopedEnv(cScopedEnv&& other) noexcept : m_saved(std::move(other.m_saved)) { other.m_saved.clear(); }
  cScopedEnv& operator=(cScopedEnv&&) = delete;
  cScopedEnv(const cScopedEnv&) = delete;
  cScopedEnv& operator=(const cScopedEnv&) = delete;

  // Sets (or with null unsets) one more variable, or the same one again.
  void Set(const char* name, const char* value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;  // as it was before the first Set
};
