#pragma once
// The list of pictures to make, read from the frame list: one line a
// picture with its name, size, destination and painter. A name holding "%d"
// is made once for every catalog type — building types for names starting
// with "b", unit types for names starting with "u" — unless a line of its own
// names that picture, which then wins (the rampart's wide strip, say).

#include <string>
#include <vector>

namespace assetgen {

class Catalog;

enum class Destination { Atlas, File, Both };

struct FrameSpec {
    std::string name;
    int width = 0, height = 0;
    Destination destination = Destination::Atlas;
    std::string painter;
    std::vector<std::string> arguments;
    // The catalog type a "%d" line was expanded for; 0 otherwise.
    int type = 0;
    int line = 0;

    bool inAtlas() const { return destination != Destination::File; }
    bool asFile() const { return destination != Destination::Atlas; }
};

class FrameList {
  public:
    // False, with `error` naming the line, for a malformed line.
    bool load(const std::string& path, std::string& error);
    // Every picture, the "%d" lines expanded over the catalog, in list order.
    std::vector<FrameSpec> expand(const Catalog& catalog) const;

  private:
    std::vector<FrameSpec> lines_;
};

}  // namespace assetgen
