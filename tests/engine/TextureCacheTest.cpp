// Pictures decoded ahead on worker threads: a preloaded picture is handed
// out at once with the size its file's header gives, and its pixels, when
// first used, are those a plain load gives. Damaged files and decoding cut
// short leave transparent pictures, never a crash.

#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/TempDir.h"

namespace {

using engine::Texture;
using engine::TextureCache;
using testing_support::sameColor;

// Four quarters of distinct colours, one of them half transparent, so that
// a mix-up of the colour channels or of rows shows.
constexpr uint32_t kQuarters[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0x80123456u};

SDL_Surface* quarters(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int q = 0; q < 4; ++q) {
        SDL_Rect r{q % 2 * width / 2, q / 2 * height / 2, width / 2, height / 2};
        SDL_FillRect(surface, &r, kQuarters[q]);
    }
    return surface;
}

class TextureCacheTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::FileUtils::instance().setSearchPaths({dir_.path()});
    }

    // Writes the four-quarter picture as an RGBA PNG (what the assets are).
    std::string writePng(const std::string& name, int width = 64, int height = 48) {
        SDL_Surface* argb = quarters(width, height);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGBA32, 0);
        std::string path = dir_.file(name);
        EXPECT_EQ(IMG_SavePNG(rgba, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(argb);
        return path;
    }

    static void expectQuarters(const Texture& texture) {
        int w = texture.width(), h = texture.height();
        const int points[4][2] = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            EXPECT_EQ(texture.pixel(points[q][0], points[q][1]), kQuarters[q]);
        }
    }

    testing_support::TempDir dir_;
};

TEST_F(TextureCacheTest, APreloadedPictureHasItsSizeAtOnceAndThePixelsOfAPlainLoad) {
    std::string path = writePng("picture.png", 64, 48);
    TextureCache& cache = TextureCache::instance();
    cache.preload("picture.png");
    cache.preload("picture.png");  // already on its way: nothing more
    std::shared_ptr<Texture> texture = cache.get("picture.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 48);
    EXPECT_EQ(cache.get("picture.png"), texture);
    expectQuarters(*texture);
    expectQuarters(*Texture::fromFile(path));
    EXPECT_EQ(texture->surface()->format->format, SDL_PIXELFORMAT_ARGB8888);
}

TEST_F(TextureCacheTest, ASpriteOfAPreloadedPictureDrawsItsPixels) {
    writePng("picture.png", 200, 200);
    TextureCache::instance().preload("picture.png");
    auto sprite = engine::Sprite::create("picture.png");
    sprite->setPosition(400, 500);  // x 300..500, y 400..600
    runScene().addChild(std::move(sprite));
    drawFrame();
    // The top left quarter of the picture is red: design y up, rows down.
    EXPECT_TRUE(sameColor(pixelAt(350, 550), engine::Color(255, 0, 0)));
    // The bottom right one is half transparent over the black of the output.
    EXPECT_TRUE(sameColor(pixelAt(450, 450), engine::Color(0x09, 0x1a, 0x2b)));
}

TEST_F(TextureCacheTest, ADamagedPreloadGivesATransparentPictureOfItsSize) {
    std::string path = writePng("whole.png", 64, 48);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir_.file("cut.png"), std::ios::binary) << bytes.substr(0, 60);  // the header and no more

    TextureCache& cache = TextureCache::instance();
    cache.preload("cut.png");
    std::shared_ptr<Texture> texture = cache.get("cut.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 48);
    testing::internal::CaptureStderr();
    EXPECT_EQ(texture->pixel(1, 1), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cut.png"), std::string::npos);
    EXPECT_EQ(texture->pixel(62, 46), 0u);

    // Loaded without a preload, the same file gives nothing, as before.
    cache.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache.get("cut.png"), nullptr);
    testing::internal::GetCapturedStderr();
}

// A picture whose header gives no size (not a PNG) is waited for in get().
TEST_F(TextureCacheTest, APreloadedPictureOfAnotherFormatComesWhole) {
    SDL_Surface* surface = quarters(40, 30);
    ASSERT_EQ(SDL_SaveBMP(surface, dir_.file("picture.bmp").c_str()), 0);
    SDL_FreeSurface(surface);
    TextureCache::instance().preload("picture.bmp");
    std::shared_ptr<Texture> texture = TextureCache::instance().get("picture.bmp");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 40);
    EXPECT_EQ(texture->pixel(1, 1), kQuarters[0]);
}

// Clearing the cache (the game ending) while pictures are still queued or
// being decoded waits for the worker threads; pictures already handed out
// end up with their pixels or transparent.
TEST_F(TextureCacheTest, ClearingWhileDecodingLeavesEveryPictureUsable) {
    TextureCache& cache = TextureCache::instance();
    std::vector<std::shared_ptr<Texture>> handedOut;
    for (int i = 0; i < 8; ++i) {
        std::string name = "big" + std::to_string(i) + ".png";
        writePng(name, 1024, 1024);
        cache.preload(name);
        if (i % 2 == 0) handedOut.push_back(cache.get(name));
    }
    cache.clear();
    testing::internal::CaptureStderr();
    for (const auto& texture : handedOut) {
        ASSERT_NE(texture, nullptr);
        uint32_t corner = texture->pixel(1, 1);
        EXPECT_TRUE(corner == kQuarters[0] || corner == 0u) << std::hex << corner;
    }
    testing::internal::GetCapturedStderr();
}

struct HeaderCase {
    const char* what;
    std::string bytes;
    bool read;
    int width, height;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.what; }

std::string pngHead(uint32_t width, uint32_t height, const char* chunk = "IHDR") {
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
    head += chunk;
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) head += static_cast<char>(v >> shift & 0xff);
    }
    return head;
}

class PngSizeTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PngSizeTest, ReadsOnlyWellFormedHeaders) {
    testing_support::TempDir dir;
    std::string path = dir.file("head.png");
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    int width = -1, height = -1;
    EXPECT_EQ(Texture::pngSize(path, width, height), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(width, GetParam().width);
        EXPECT_EQ(height, GetParam().height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PngSizeTest,
    ::testing::Values(HeaderCase{"Atlas", pngHead(2048, 1255), true, 2048, 1255},
                      HeaderCase{"Cut", pngHead(2048, 1255).substr(0, 20), false, 0, 0},
                      HeaderCase{"NotAPng", "BM" + pngHead(2048, 1255).substr(2), false, 0, 0},
                      HeaderCase{"OtherFirstChunk", pngHead(2048, 1255, "IDAT"), false, 0, 0},
                      HeaderCase{"ZeroWide", pngHead(0, 10), false, 0, 0},
                      // A size this large is a damaged header, not a picture.
                      HeaderCase{"Huge", pngHead(0x80000000u, 10), false, 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
