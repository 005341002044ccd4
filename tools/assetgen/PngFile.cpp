/*
 * Converts a cairo image surface to RGBA row by row and streams it through libpng into a file.
 * Errors inside libpng jump back into write, which then falls through to the same cleanup as a
 * success. The surface must hold 32-bit pixels, since each row is read as uint32_t.
 */
#include "assetgen/PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

// cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
void toRgba(const uint32_t* in, int width, bool opaque, std::vector<uint8_t>& out) {
    out.resize(size_t(width) * 4);
    for (int x = 0; x < width; ++x) {
        uint32_t p = in[x];
        // In cairo's RGB24 format the top byte is unused, so it can't be read as alpha. With 255
        // the division below returns the channel unchanged.
        uint8_t a = opaque ? 255 : p >> 24;
        // Adding half of the alpha rounds to nearest: channel 64 at alpha 128 gives 16384 / 128 =
        // 128. Zero alpha is handled apart to avoid dividing by it.
        auto straight = [a](uint32_t c) { return a == 0 ? uint8_t(0) : uint8_t((c * 255 + a / 2) / a); };
        out[x * 4 + 0] = straight((p >> 16) & 0xff);
        out[x * 4 + 1] = straight((p >> 8) & 0xff);
        out[x * 4 + 2] = straight(p & 0xff);
        out[x * 4 + 3] = a;
    }
}

}  // namespace

bool PngFile::write(cairo_surface_t* picture, const std::string& path, int level) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(picture);
    int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    int stride = cairo_image_surface_get_stride(picture);
    bool opaque = cairo_image_surface_get_format(picture) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(picture);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // Made before the jump target: libpng reports errors by jumping back,
    // which must not skip a destructor.
    std::vector<uint8_t> row;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, level);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // Rows are found by the stride because cairo may pad them beyond width * 4 bytes.
            toRgba(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride), width, opaque, row);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // The close comes first in the expression so that it happens even after a failure, and its
    // result catches data that could not be flushed. A failed write leaves its partial file
    // behind.
    return std::fclose(file) == 0 && ok;
}

}  // namespace assetgen
