#pragma once

#include <cmath>

namespace tavro {

/// Positions and sizes kept in settings are twips: 15 to a device-independent pixel.
namespace Twips {
inline constexpr int kPerPixel = 15;

inline int toPixels(double twips) { return static_cast<int>(std::lround(twips / kPerPixel)); }
inline double fromPixels(int pixels) { return static_cast<double>(pixels) * kPerPixel; }
} // namespace Twips

} // namespace tavro
