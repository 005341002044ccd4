#pragma once
// The colours of the game's art, read by name from the palette file, so that
// every painter draws with the same cream, browns and golds. Colours in the
// catalogs may be palette names or "#rrggbb" texts.

#include <map>
#include <string>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;

    // The same colour moved towards white (amount > 0) or black (< 0).
    Rgb shade(double amount) const;
    Rgb withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // A mix of the two colours: 0 gives this one, 1 the other.
    Rgb mix(const Rgb& other, double t) const;
};

class Palette {
  public:
    // False, with `error` set, when the file is missing or not an object of
    // [r, g, b] triples.
    bool load(const std::string& path, std::string& error);

    // The named colour; a "#rrggbb" text is read as such. Unknown names give
    // magenta, which no picture should show, and are remembered so the
    // generator can fail on them.
    Rgb operator[](const std::string& name) const;
    bool knows(const std::string& name) const;
    const std::string& firstUnknown() const { return firstUnknown_; }

  private:
    std::map<std::string, Rgb> colours_;
    mutable std::string firstUnknown_;
};

}  // namespace assetgen
