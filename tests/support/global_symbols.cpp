#include "tests/support/global_symbols.h"

#include <cxxabi.h>
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_GLOBALS_HAVE_REDZONES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_GLOBALS_HAVE_REDZONES 1
#endif
#ifdef KORVANE_GLOBALS_HAVE_REDZONES
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct cPlace {
  uintptr_t value = 0;  // the address less the load address; the offset in the TLS block for TLS
  size_t size = 0;
  bool tls = false;
};

// The spelling the lists use: the demangler's, less the ABI tag clang adds to a
// variable's name, with ">>" for "> >".
std::string Normalised(std::string name) {
  for (size_t at; (at = name.find("[abi:cxx11]")) != std::string::npos;) name.erase(at, 11);
  for (size_t at; (at = name.find("> >")) != std::string::npos;) name.erase(at + 1, 1);
  return name;
}

std::string Demangled(const std::string& mangled) {
  // A compiler's or sanitizer's local copy of a global carries a suffix (".0").
  std::string bare = mangled;
  while (bare.rfind("_Z", 0) == 0) {
    const size_t dot = bare.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == bare.size() ||
        bare.find_first_not_of("0123456789", dot + 1) != std::string::npos)
      break;
    bare.erase(dot);
  }
  int status = 0;
  char* text = abi::__cxa_demangle(bare.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : bare;
  std::free(text);
  return Normalised(out);
}

// Bytes [offset, offset + size) of the file, or nothing where the file is shorter.
// The program is read in its parts: a sanitizer build's is near a hundred
// megabytes, and every test process reads its table once.
bool ReadPart(std::ifstream& in, uint64_t fileSize, uint64_t offset, uint64_t size, std::vector<char>& out) {
  if (offset > fileSize || size > fileSize - offset) return false;
  out.resize(size);
  in.seekg(static_cast<std::streamoff>(offset));
  return size == 0 || in.read(out.data(), static_cast<std::streamsize>(size)).good();
}

// The writable data of the program's own symbol table, by name.
std::map<std::string, cPlace> ReadTable() {
  std::map<std::string, cPlace> table;
  std::ifstream in("/proc/self/exe", std::ios::binary | std::ios::ate);
  if (!in) return table;
  const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
  std::vector<char> header;
  if (!ReadPart(in, fileSize, 0, sizeof(Elf64_Ehdr), header)) return table;
  Elf64_Ehdr eh;
  std::memcpy(&eh, header.data(), sizeof eh);
  std::vector<char> sectionBytes;
  if (eh.e_shoff == 0 || !ReadPart(in, fileSize, eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), sectionBytes))
    return table;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!sections.empty()) std::memcpy(sections.data(), sectionBytes.data(), sectionBytes.size());
  std::vector<char> symbolBytes, strings;
  for (int s = 0; s < eh.e_shnum; ++s) {
    if (sections[s].sh_type != SHT_SYMTAB || sections[s].sh_link >= eh.e_shnum) continue;
    const Elf64_Shdr& stringSection = sections[sections[s].sh_link];
    if (!ReadPart(in, fileSize, sections[s].sh_offset, sections[s].sh_size, symbolBytes) ||
        !ReadPart(in, fileSize, stringSection.sh_offset, stringSection.sh_size, strings))
      continue;
    const size_t count = symbolBytes.size() / sizeof(Elf64_Sym);
    for (size_t i = 0; i < count; ++i) {
      Elf64_Sym sym;
      std::memcpy(&sym, symbolBytes.data() + i * sizeof(Elf64_Sym), sizeof sym);
      const int type = ELF64_ST_TYPE(sym.st_info);
      if ((type != STT_OBJECT && type != STT_TLS) || sym.st_shndx == SHN_UNDEF || sym.st_shndx >= eh.e_shnum ||
          !(sections[sym.st_shndx].sh_flags & SHF_WRITE) || sym.st_name >= strings.size())
        continue;
      // A name runs to its terminator or to the end of the string section.
      const char* name = strings.data() + sym.st_name;
      const std::string mangled(name, strnlen(name, strings.size() - sym.st_name));
      table[Demangled(mangled)] = cPlace{sym.st_value, sym.st_size, type == STT_TLS};
    }
  }
  return table;
}

const std::map<std::string, cPlace>& Table() {
  static const std::map<std::string, cPlace> table = ReadTable();
  return table;
}

uintptr_t LoadAddress() {
  uintptr_t base = 0;
  // The first object the loader lists is the program itself.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        *static_cast<uintptr_t*>(out) = info->dlpi_addr;
        return 1;
      },
      &base);
  return base;
}

struct cTlsIndex {
  unsigned long module;
  unsigned long offset;
};

}  // namespace

extern "C" void* __tls_get_addr(cTlsIndex*);

namespace {

void* Address(const cPlace& place) {
  if (place.tls) {
    // The program's own thread-local block is module 1's.
    cTlsIndex index{1, place.value};
    return __tls_get_addr(&index);
  }
  static const uintptr_t base = LoadAddress();
  return reinterpret_cast<void*>(base + place.value);
}

// The global's own bytes: AddressSanitizer counts the red zone it puts after a
// global in the symbol's size, and keeps the zone poisoned.
size_t OwnSize(const cPlace& place) {
#ifdef KORVANE_GLOBALS_HAVE_REDZONES
  if (!place.tls) {
    char* start = static_cast<char*>(Address(place));
    if (void* poisoned = __asan_region_is_poisoned(start, place.size))
      return static_cast<size_t>(static_cast<char*>(poisoned) - start);
  }
#endif
  return place.size;
}

}  // namespace

size_t GlobalSize(const std::string& name) {
  auto it = Table().find(Normalised(name));
  return it == Table().end() ? 0 : OwnSize(it->second);
}

void* GlobalStorage(const std::string& name, size_t size) {
  auto it = Table().find(Normalised(name));
  if (it == Table().end() || OwnSize(it->second) != size) {
    std::fprintf(stderr, "global_symbols: %s %s\n", name.c_str(),
                 it == Table().end() ? "is not in the program's symbol table"
                                     : ("is " + std::to_string(OwnSize(it->second)) + " bytes, not " +
                                        std::to_string(size)).c_str());
    std::abort();
  }
  return Address(it->second);
}
