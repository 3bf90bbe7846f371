#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A project folder held in memory: the sweep's worker plays every case in a
// folder of its own and puts it back to these bytes after each.
class cProjectCopy {
 public:
  // Every file under folder (relative paths with '/').
  bool ReadFrom(const std::string& folder);
  // Writes every file into folder (made when missing).
  bool WriteTo(const std::string& folder) const;
  // The files of folder that differ from these bytes (or are missing, or new),
  // leaving out the names in ignored; each is then put back (new ones removed).
  std::vector<std::string> Restore(const std::string& folder, const std::vector<std::string>& ignored) const;
  const std::vector<uint8_t>* Find(const std::string& relative) const;

 private:
  std::map<std::string, std::vector<uint8_t>> m_files;
};

// A game path ("data\System.dat") as a relative path with '/'.
std::string RelativeOf(const std::string& gamePath);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
