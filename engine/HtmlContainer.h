#pragma once
// Our side of the HTML layout library: it measures and draws text with
// SDL_ttf through the FontCache, finds pictures among the assets and the
// atlas, and paints backgrounds, borders, text and pictures into an SDL
// surface in software. Pages come from the game itself, so the container
// is closed to the outside: a picture or stylesheet named by a URL with a
// scheme, by "//host" or by an absolute path is refused, links do nothing
// and scripts never run.
//
// Index:
//   fonts       create_font, delete_font, text_width, the family mapping
//   pictures    load_image, get_image_size, picture (lookup and refusal)
//   painting    draw_text, draw_background, draw_borders, draw_list_marker,
//               set_clip, del_clip (into an HtmlCanvas passed as the hdc)
//   elements    create_element (tables, cells and fonts that map
//               presentational attributes the library leaves alone)

#include <SDL.h>
#include <SDL_ttf.h>

#include <litehtml/litehtml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

// The surface one paint pass draws into, handed to the library as its
// "hdc". Clips nest; each is intersected with the one around it.
struct HtmlCanvas {
    SDL_Surface* surface = nullptr;
    std::vector<SDL_Rect> clips;
};

class HtmlContainer final : public litehtml::document_container {
  public:
    // The font files of the generic families; bold and italic faces are
    // the same files with SDL_ttf's synthetic styles.
    static constexpr const char* kSansFont = "fonts/Helvetica.ttf";
    static constexpr const char* kSerifFont = "fonts/bookletter.ttf";
    static constexpr int kDefaultFontSize = 16;

    explicit HtmlContainer(std::string baseUrl);
    ~HtmlContainer();
    HtmlContainer(const HtmlContainer&) = delete;
    HtmlContainer& operator=(const HtmlContainer&) = delete;

    // The size of the window the page is shown in, for media queries,
    // viewport units and fixed boxes.
    void setViewport(int width, int height) { viewportWidth_ = width, viewportHeight_ = height; }

    // Whether a picture or stylesheet name points outside the assets: a
    // scheme ("http:", "file:", "data:"), a network path ("//host") or an
    // absolute path.
    static bool isExternal(const std::string& src);
    // The font file a CSS font-family list maps to.
    static const char* fontFileFor(const std::string& family);

    // The picture a page names, as an untrimmed, unrotated surface; null
    // when it is refused or cannot be found. Looked up once per name.
    std::shared_ptr<Texture> picture(const std::string& src, const std::string& baseUrl);

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;

    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
        const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    // The canvas set_clip and del_clip apply to: the library passes no hdc
    // to them, so the page sets it around each paint pass.
    void setCanvas(HtmlCanvas* canvas) { canvas_ = canvas; }

  private:
    struct Font {
        TTF_Font* font = nullptr;
        const char* file = "";  // the game's font file and size, for the
        int size = 0;           // letters it lacks (TextLayout)
        bool owned = false;     // a styled face opened for this page alone
        unsigned decoration = 0;
        int ascent = 0;
        int xHeight = 0;
        int lineWidth = 1;  // of underline and strike-through
    };

    TTF_Font* openFont(const char* file, int size, int style);
    std::shared_ptr<Texture> findPicture(const std::string& name);
    void drawPicture(HtmlCanvas& canvas, const Texture& picture, const SDL_Rect& where, const SDL_Rect& clip);
    void drawDecoration(HtmlCanvas& canvas, const Font& font, const litehtml::tchar_t* text,
                        litehtml::web_color color, const litehtml::position& pos);

    std::string baseUrl_;
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    HtmlCanvas* canvas_ = nullptr;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::map<std::string, std::shared_ptr<Texture>> pictures_;
};

// Fills a rectangle of the canvas (within its clip), blending colours that
// are not opaque.
void fillCanvasRect(HtmlCanvas& canvas, SDL_Rect rect, litehtml::web_color color);

}  // namespace engine
