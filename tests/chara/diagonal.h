#pragma once
#include <cmath>

// Each axis's share of a speed along a diagonal (1 / the square root of 2).
inline const double kDiagonal = 1.0 / std::sqrt(2.0);
