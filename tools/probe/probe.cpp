/*
 * Keeps the verb table, the argument reader the verbs use, and the number format the probe prints.
 * Each PROBE_VERB or PROBE_RAW_VERB static object adds its cVerb to the table during static
 * initialization. Parse splits the arguments into positional values and --name=value options. The
 * getters then look up a name, mark it used and check its value. NoneLeft is called after the
 * getters and reports anything no getter read. Repeated options are kept in m_Repeated, so that
 * only Every accepts them.
 */
#include "tools/probe/probe.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace probe {
namespace {

// A function-local static, so the table exists whenever a registrar in another file runs during
// static initialization, whatever the order.
std::vector<cVerb>& Table() {
  static std::vector<cVerb> verbs;
  return verbs;
}

}  // namespace

cVerbRegistrar::cVerbRegistrar(const char* name, const char* usage, VerbFunction run, bool raw) {
  Table().push_back({name, usage, run, raw});
}

const std::vector<cVerb>& Verbs() { return Table(); }

bool cArgs::Parse(const std::vector<std::string>& args, std::string& error) {
  for (const std::string& a : args) {
    // A bare value (a negative number too) is a positional argument.
    if (a.rfind("--", 0) != 0 && !a.empty() && a.find('=') == std::string::npos) {
      m_Positional.push_back(a);
      continue;
    }
    const size_t eq = a.find('=');
    // "--=3" is refused because eq is 2. "--level=" gives the name "level" with an empty value,
    // which the getters refuse.
    if (a.rfind("--", 0) != 0 || eq == std::string::npos || eq == 2) {
      error = "argument '" + a + "' is not --name=value";
      return false;
    }
    const std::string name = a.substr(2, eq - 2);
    // The first value stays in m_Values. On the first repeat it is copied into m_Repeated, so
    // --x=1 --x=2 --x=3 gives {1,2,3}.
    if (m_Values.count(name)) {
      std::vector<std::string>& all = m_Repeated[name];
      if (all.empty()) all.push_back(m_Values[name]);
      all.push_back(a.substr(eq + 1));
      continue;
    }
    m_Values[name] = a.substr(eq + 1);
    // Starts as unused so that NoneLeft reports any option no getter reads.
    m_Used[name] = false;
  }
  return true;
}

bool cArgs::Int(const char* name, int& out, long long lo, long long hi, std::string& error) {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) {
    error = std::string("option --") + name + " is missing";
    return false;
  }
  if (m_Repeated.count(name)) {
    error = std::string("option --") + name + " is given twice";
    return false;
  }
  m_Used[name] = true;
  const std::string& v = it->second;
  char* end = nullptr;
  // Resetting errno means an ERANGE seen here can only come from this strtoll call, so
  // 99999999999999999999 is refused.
  errno = 0;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  // The empty test is needed because strtoll on "" returns 0 with end already at the terminator.
  if (v.empty() || *end != '\0' || errno != 0 || n < lo || n > hi) {
    error = std::string("--") + name + "=" + v + ": expected an integer from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool cArgs::Double(const char* name, double& out, std::string& error) {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) {
    error = std::string("option --") + name + " is missing";
    return false;
  }
  if (m_Repeated.count(name)) {
    error = std::string("option --") + name + " is given twice";
    return false;
  }
  m_Used[name] = true;
  const std::string& v = it->second;
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  // strtod accepts "inf" and "nan", and isfinite refuses them.
  if (v.empty() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 1e9) {
    error = std::string("--") + name + "=" + v + ": expected a number from -1e9 to 1e9";
    return false;
  }
  out = d;
  return true;
}

bool cArgs::Word(const char* name, const std::vector<std::string>& words, int& out, std::string& error) {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) {
    error = std::string("option --") + name + " is missing";
    return false;
  }
  if (m_Repeated.count(name)) {
    error = std::string("option --") + name + " is given twice";
    return false;
  }
  m_Used[name] = true;
  // Matching is exact and case-sensitive. On failure the reason joins the words with '|', so
  // {"a","b"} gives "expected a|b".
  for (size_t i = 0; i < words.size(); ++i) {
    if (it->second == words[i]) {
      out = static_cast<int>(i);
      return true;
    }
  }
  std::string list;
  for (const std::string& w : words) list += (list.empty() ? "" : "|") + w;
  error = std::string("--") + name + "=" + it->second + ": expected " + list;
  return false;
}

bool cArgs::PosInt(size_t index, const char* name, int& out, long long lo, long long hi, std::string& error) {
  if (index >= m_Positional.size()) {
    error = std::string(name) + " is missing";
    return false;
  }
  // This keeps the highest index read plus one, so reading index 2 counts indexes 0 and 1 as used
  // too.
  m_nPositionalUsed = std::max(m_nPositionalUsed, index + 1);
  const std::string& v = m_Positional[index];
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  if (v.empty() || *end != '\0' || errno != 0 || n < lo || n > hi) {
    error = std::string(name) + " " + v + ": expected an integer from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

std::vector<std::string> cArgs::Every(const char* name) {
  auto it = m_Values.find(name);
  if (it == m_Values.end()) return {};
  // Marks the option used even when it was repeated, so NoneLeft does not report it.
  m_Used[name] = true;
  auto repeated = m_Repeated.find(name);
  if (repeated != m_Repeated.end()) return repeated->second;
  return {it->second};
}

bool cArgs::NoneLeft(std::string& error) const {
  // Names only the first positional argument after the highest one read.
  if (m_Positional.size() > m_nPositionalUsed) {
    error = "unexpected argument '" + m_Positional[m_nPositionalUsed] + "'";
    return false;
  }
  for (const auto& [name, used] : m_Used) {
    if (!used) {
      // An unread option that was repeated is reported as given twice.
      error = (m_Repeated.count(name) ? "option --" + name + " is given twice" : "unknown option --" + name);
      return false;
    }
  }
  return true;
}

std::string Number(double value) {
  char buf[40];
  // %.17g gives enough digits to round-trip any double, and 40 bytes holds the longest such text.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

void PrintValue(const char* name, double value) { std::printf("%s=%s\n", name, Number(value).c_str()); }
void PrintValue(const char* name, long long value) { std::printf("%s=%lld\n", name, value); }

}  // namespace probe
