// korvane-mkdemo [--sweep | --fuzz] DIR: writes the demo game project that
// ./play.sh plays; with --sweep, the play sweep's base project: the demo with the
// entries, characters, items, blocks and stages that use everything the files can
// say (sweep_base.h); with --fuzz, the play fuzzer's base: the sweep's base with
// the kinds of commands and entries it never holds (fuzz_base.h). Every picture,
// sound, tune and data file of them is made here, by our own code.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/make_demo/demo.h"
#include "tools/make_demo/demo_palette.h"
#include "tools/make_demo/demo_world.h"
#include "tools/make_demo/fuzz_base.h"
#include "tools/make_demo/sweep_base.h"

int main(int argc, char** argv) {
  const bool fuzz = argc == 3 && std::string(argv[1]) == "--fuzz";
  const bool sweep = fuzz || (argc == 3 && std::string(argv[1]) == "--sweep");
  if (argc != 2 && !sweep) {
    std::fprintf(stderr, "usage: korvane-mkdemo [--sweep | --fuzz] DIR\n");
    return 2;
  }
  const char* dir = argv[argc - 1];
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(dir) / "user_data", ec);
  if (!ec) fs::current_path(dir, ec);
  if (ec) {
    std::fprintf(stderr, "korvane-mkdemo: %s: %s\n", dir, ec.message().c_str());
    return 1;
  }
  bool ok = demo::WriteSystemIni() && demo::WriteProjectData() && demo::WriteDemoPalette(".") &&
            demo::WriteWorldAndStages() && demo::WritePictures() && demo::WriteSounds() && demo::WriteMusic() &&
            (!sweep || demo::WriteSweepBase()) && (!fuzz || demo::WriteFuzzBase());
  return ok ? 0 : 1;
}
