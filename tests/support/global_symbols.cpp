#include "tests/support/global_symbols.h"

#include <cxxabi.h>
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The writable data of the program's own symbol table, by name.
std::map<std::string, cPlace> ReadTable() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, cPlace> table;
  if (file.size() < sizeof(Elf64_Ehdr)) return table;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  if (eh->e_shoff == 0 || eh->e_shoff + size_t(eh->e_shnum) * sizeof(Elf64_Shdr) > file.size()) return table;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + eh->e_shoff);
  for (int s = 0; s < eh->e_shnum; ++s) {
    if (sections[s].sh_type != SHT_SYMTAB || sections[s].sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[s].sh_link];
    if (sections[s].sh_offset + sections[s].sh_size > file.size() || strings.sh_offset + strings.sh_size > file.size())
      continue;
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[s].sh_offset);
    const size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
    for (size_t i = 0; i < count; ++i) {
      const Elf64_Sym& sym = symbols[i];
      const int type = ELF64_ST_TYPE(sym.st_info);
      if ((type != STT_OBJECT && type != STT_TLS) || sym.st_shndx == SHN_UNDEF || sym.st_shndx >= eh->e_shnum ||
          !(sections[sym.st_shndx].sh_flags & SHF_WRITE) || sym.st_name >= strings.sh_size)
        continue;
      const std::string name = Demangled(file.data() + strings.sh_offset + sym.st_name);
      table[name] = cPlace{sym.st_value, sym.st_size, type == STT_TLS};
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
