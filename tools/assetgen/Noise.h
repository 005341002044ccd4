#pragma once
// Smooth value noise for paper, hide and ground textures. Seeded, so that
// every build draws exactly the same pictures.

#include <cstdint>

namespace assetgen {

class Noise {
  public:
    explicit Noise(unsigned seed) : seed_(seed) {}

    // Smoothly interpolated lattice noise in [0, 1).
    double value(double x, double y) const;
    // Four octaves of value(), in [0, 1).
    double fractal(double x, double y) const;
    // A repeatable pseudo-random number in [0, 1) for the integer pair.
    double hash(int x, int y) const;

  private:
    unsigned seed_;
};

// A small repeatable random sequence for scattering details.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next();
    double range(double low, double high) { return low + (high - low) * next(); }

  private:
    uint32_t state_;
};

}  // namespace assetgen
