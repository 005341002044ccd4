#pragma once
// A sheet showing every picture the build made, each with its name and size
// under it, on a checkered ground that shows transparency: the one place to
// look at the whole set at once. Large pictures are shown scaled down.

#include <cairo.h>

#include <string>
#include <vector>

#include "assetgen/Fonts.h"

namespace assetgen {

class ContactSheet {
  public:
    explicit ContactSheet(const Fonts& fonts) : fonts_(fonts) {}
    ~ContactSheet();
    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;

    // Takes a reference on the picture. `note` says where it went.
    void add(const std::string& name, const std::string& note, cairo_surface_t* picture);
    bool write(const std::string& path) const;

  private:
    struct Entry {
        std::string name, note;
        cairo_surface_t* picture;
    };
    // Where a picture goes on the sheet and at what scale.
    struct Placed {
        double x, y, scale;
        int shownW, shownH;
    };

    std::vector<Placed> layout(int& height) const;
    void drawCell(cairo_t* cr, const Entry& entry, const Placed& placed) const;

    const Fonts& fonts_;
    std::vector<Entry> entries_;
};

}  // namespace assetgen
