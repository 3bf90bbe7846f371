#pragma once
#include <string>

// Lines of a box's text (UTF-8) broken so that none is wider than `columns`
// (a character of the ASCII range one column, any other two): at the last blank
// that keeps a line within them, else inside a word; a given line break stays.
// A box the desktop draws does not break its lines itself, and one wider than
// its screen would show neither its ends nor its buttons. `columns` of 0 or less
// leaves the text as it is.
namespace plat {

std::string FitBoxLines(const std::string& utf8, int columns);

}  // namespace plat
