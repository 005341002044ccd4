/*
 * Hashes lattice points to repeatable numbers, blends the four around a position into smooth
 * noise, and sums finer layers of it in fractal. Random is separate: it keeps a running state, so
 * its results depend on how many draws came before.
 */
#include "assetgen/Noise.h"

#include <cmath>

namespace assetgen {

double Noise::hash(int x, int y) const {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed_ * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0x1000000);
}

double Noise::value(double x, double y) const {
    // Rounding down, not towards zero, keeps the fractions in range: -0.5 falls in cell -1 with
    // fraction 0.5.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double top = hash(x0, y0) + (hash(x0 + 1, y0) - hash(x0, y0)) * sx;
    double bottom = hash(x0, y0 + 1) + (hash(x0 + 1, y0 + 1) - hash(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

double Noise::fractal(double x, double y) const {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += value(x, y) * amplitude;
        total += amplitude;
        x = x * 2 + 17.3;
        y = y * 2 + 9.1;
        amplitude /= 2;
    }
    // The weights add up to 0.9375, so dividing by them restores the full range.
    return sum / total;
}

double Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xffffff) / double(0x1000000);
}

}  // namespace assetgen
