/*
 * Keeps a folder's regular files in memory, keyed by their path relative to the folder with '/'
 * separators, and puts them back. ReadFrom takes the snapshot, WriteTo writes every file out, Find
 * looks one up by a key that RelativeOf can build from a game path, and Restore returns a folder
 * to the snapshot while listing what differed.
 */
#include "tools/play_sweep/project_copy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// Turns backslashes into '/', so "data\stg4\w01-1.stg4" becomes "data/stg4/w01-1.stg4", the form
// of the keys ReadFrom stores.
std::string RelativeOf(const std::string& gamePath) {
  std::string s = gamePath;
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// The snapshot is cleared first, so a read that fails partway leaves only the files read before
// it.
bool cProjectCopy::ReadFrom(const std::string& folder) {
  m_files.clear();
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::vector<uint8_t> bytes;
    if (!ReadBytes(it->path().string(), bytes)) return false;
    m_files[fs::relative(it->path(), folder).generic_string()] = std::move(bytes);
  }
  return !ec;
}

bool cProjectCopy::WriteTo(const std::string& folder) const {
  std::error_code ec;
  for (const auto& [name, bytes] : m_files) {
    const fs::path p = fs::path(folder) / name;
    fs::create_directories(p.parent_path(), ec);
    if (!WriteBytes(p.string(), bytes)) return false;
  }
  return true;
}

const std::vector<uint8_t>* cProjectCopy::Find(const std::string& relative) const {
  auto it = m_files.find(relative);
  return it == m_files.end() ? nullptr : &it->second;
}

// Files absent from the snapshot are removed only after the walk ends, so the directory iterator
// is not disturbed. A missing or differing file is written again. An ignored name is still removed
// or restored, but is left out of the returned list. A new file is reported with " (new)" after
// its name.
std::vector<std::string> cProjectCopy::Restore(const std::string& folder,
                                               const std::vector<std::string>& ignored) const {
  std::vector<std::string> changed;
  auto isIgnored = [&](const std::string& name) {
    return std::find(ignored.begin(), ignored.end(), name) != ignored.end();
  };
  std::error_code ec;
  std::vector<fs::path> extra;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string name = fs::relative(it->path(), folder).generic_string();
    if (m_files.count(name)) continue;
    if (!isIgnored(name)) changed.push_back(name + " (new)");
    extra.push_back(it->path());
  }
  for (const fs::path& p : extra) fs::remove(p, ec);
  for (const auto& [name, bytes] : m_files) {
    const fs::path p = fs::path(folder) / name;
    std::vector<uint8_t> now;
    if (ReadBytes(p.string(), now) && now == bytes) continue;
    if (!isIgnored(name)) changed.push_back(name);
    fs::create_directories(p.parent_path(), ec);
    WriteBytes(p.string(), bytes);
  }
  return changed;
}
