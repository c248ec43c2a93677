#pragma once
// Text on SDL2_ttf: DejaVu Sans Bold at any pixel size, measured for layout and kept as
// textures for drawing. Nothing is opened until the first string needs it.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "platform/text.h"

namespace backends::sdl {

class SdlText : public platform::ITextRasterizer {
public:
    SdlText() = default;
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Lines split at '\n'; the height of n lines is n - 1 line skips plus one line.
    platform::TextSize Measure(std::string_view text, int fontSizePx) override;

    struct Picture {
        SDL_Texture* texture = nullptr;  // white glyphs on clear; colour comes from the tint
        int width = 0, height = 0;
    };
    // The string as a texture of exactly Measure's size, rendered on first use and then
    // kept while it is drawn. The alignment only places lines of multi-line text.
    Picture Get(SDL_Renderer* renderer, std::string_view text, int fontSizePx, engine::TextAlign align);

    // Once per presented frame or so: textures unused for a while are let go.
    void EndFrame();
    // Before the renderer goes: its textures go with it.
    void DropTextures();

    // False (said once on stderr) when no font could be found or opened.
    bool Ready();
    std::size_t cachedCount() const { return mCache.size(); }

    // The bold DejaVu Sans on this machine: the usual places first (cheap), then
    // fontconfig. Empty when there is none.
    static std::string FindFontFile();
    // fontconfig's answer alone (opened at the first call); empty without it or a match.
    static std::string AskFontconfig();

private:
    struct Key {
        std::string text;
        int size = 0;
        int column = 0;
    };
    struct KeyView {
        std::string_view text;
        int size = 0;
        int column = 0;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.size != b.size) return a.size < b.size;
            if (a.column != b.column) return a.column < b.column;
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };
    struct Entry {
        Picture picture;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct OpenFont {
        int size = 0;
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* Font(int px);
    SDL_Surface* Render(TTF_Font* font, std::string_view text, int column, int width, int height);
    void Evict(std::map<Key, Entry, KeyLess>::iterator it);

    enum class State { Unopened,
                       Ready,
                       Failed };
    State mState = State::Unopened;
    bool mTtfStarted = false;
    // The file mapped read-only: every size opens from it, and only the pages FreeType reads
    // come into memory (a heap copy held the whole file).
    const void* mFontData = nullptr;
    std::size_t mFontBytes = 0;
    std::vector<OpenFont> mFonts;
    std::map<Key, Entry, KeyLess> mCache;
    std::size_t mBytes = 0;
    std::uint64_t mFrame = 0;
    std::string mLine;  // TTF wants NUL-terminated strings
};

}  // namespace backends::sdl
