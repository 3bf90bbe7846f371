#pragma once

namespace plat {

// A program started with its standard input, output or error closed (a desktop
// launcher may do that) would give the first file it opens one of those numbers,
// and every line meant for standard error would be written into that file. Each
// closed one of descriptors 0 to 2 is opened on /dev/null instead; called first
// thing in main, before anything else is opened.
void OpenClosedStandardDescriptors();

}  // namespace plat
