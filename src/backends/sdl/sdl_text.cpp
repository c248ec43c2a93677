/*
 * Turns strings into white textures with SDL_ttf and measures them with the same fonts, so layout
 * and drawing agree. The first call that needs a font maps the font file and moves mState from
 * Unopened to Ready or Failed, once for the object's life. Font opens sizes from that mapping,
 * Render draws the lines into one surface, and Get uploads it and keeps the result in mCache.
 * mFrame is the clock of both caches: a use stamps it on the entry, and EndFrame advances it and
 * evicts textures by age and by bytes.
 */
#include "backends/sdl/sdl_text.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace backends::sdl {
namespace {

// Larger requests are clamped, so 2000 is measured, drawn and cached as 1000.
constexpr int kMaxFontSize = 1000;
constexpr std::size_t kMaxOpenFonts = 12;   // a size tween walks through many; keep the recent ones
constexpr std::uint64_t kKeepFrames = 300;  // about five seconds at 60 frames a second
// EndFrame looks at ages when mFrame is a multiple of this (or the bytes are over the limit), so
// an unused texture goes 301 to 360 frames after its last use at the latest.
constexpr std::uint64_t kSweepEvery = 60;
constexpr std::size_t kMaxBytes = 16u << 20;  // pictures of strings, all sizes together
// A string wider or taller than this gets an empty Picture instead of a texture.
constexpr int kMaxTextureSide = 8192;

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",    // Debian, Ubuntu
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",  // Fedora
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",  // Arch
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/DejaVuSans-Bold.ttf",
};

// The error_code overload returns false for a path that is missing or cannot be read, where the
// other would throw.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// fontconfig is only the fallback for a font outside the usual places, so it is opened then,
// not linked: loading it and its XML parser at every start cost start-up time and memory.
struct Fontconfig {
    // decltype takes the signatures from fontconfig's header without evaluating the names, so no
    // link dependency arises.
    decltype(&::FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
    decltype(&::FcNameParse) nameParse;
    decltype(&::FcConfigSubstitute) configSubstitute;
    decltype(&::FcDefaultSubstitute) defaultSubstitute;
    decltype(&::FcFontMatch) fontMatch;
    decltype(&::FcPatternGetString) patternGetString;
    decltype(&::FcPatternDestroy) patternDestroy;
    decltype(&::FcConfigDestroy) configDestroy;
};

template <typename F>
bool Find(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// Opened at the first call and kept for the process; null (said once) where it is missing.
const Fontconfig* OpenFontconfig() {
    static Fontconfig fc;
    // The static initialiser runs once, so a failure is remembered as well and the library is not
    // tried again.
    static const bool opened = [] {
        void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (lib && Find(lib, "FcInitLoadConfigAndFonts", fc.initLoadConfigAndFonts) && Find(lib, "FcNameParse", fc.nameParse) &&
            Find(lib, "FcConfigSubstitute", fc.configSubstitute) && Find(lib, "FcDefaultSubstitute", fc.defaultSubstitute) &&
            Find(lib, "FcFontMatch", fc.fontMatch) && Find(lib, "FcPatternGetString", fc.patternGetString) &&
            Find(lib, "FcPatternDestroy", fc.patternDestroy) && Find(lib, "FcConfigDestroy", fc.configDestroy))
            return true;
        const char* why = lib ? "an entry point is missing" : dlerror();
        std::fprintf(stderr, "blockfall: cannot ask fontconfig for a font (%s)\n", why ? why : "not found");
        // Entry points found so far dangle after this; opened stays false, so fc is never handed
        // out.
        if (lib) dlclose(lib);
        return false;
    }();
    return opened ? &fc : nullptr;
}

// The alignment's value modulo 3, which Render reads as 0 left, 1 centred, 2 right: a value of 4
// gives 1.
int ColumnOf(engine::TextAlign a) { return static_cast<int>(a) % 3; }

// Empty lines are passed on too: "a\n" gives "a" and "", and a text without '\n' gives one line.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

std::string SdlText::AskFontconfig() {
    const Fontconfig* fc = OpenFontconfig();
    if (!fc) return {};
    FcConfig* config = fc->initLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    if (FcPattern* pattern = fc->nameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"))) {
        // Both substitutions fill in the pattern and have to precede the match, which expects a
        // completed one.
        fc->configSubstitute(config, pattern, FcMatchPattern);
        fc->defaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc->fontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to match, so it is copied before the pattern is destroyed.
            if (fc->patternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
            fc->patternDestroy(match);
        }
        fc->patternDestroy(pattern);
    }
    fc->configDestroy(config);
    return IsFile(file) ? file : std::string();
}

// The order matters: open fonts still read from the mapping, so they close before munmap, and
// TTF_Quit comes after the last of them. If the renderer is destroyed earlier, DropTextures must
// have run before that, which leaves no textures to destroy here.
SdlText::~SdlText() {
    DropTextures();
    for (OpenFont& f : mFonts) TTF_CloseFont(f.font);
    mFonts.clear();
    if (mFontData) ::munmap(const_cast<void*>(mFontData), mFontBytes);
    if (mTtfStarted) TTF_Quit();
}

std::string SdlText::FindFontFile() {
    for (const char* path : kFontFiles)
        if (IsFile(path)) return path;
    return AskFontconfig();
}

bool SdlText::Ready() {
    if (mState != State::Unopened) return mState == State::Ready;
    // Set first, so every early return below leaves the object Failed and later calls do not try
    // again.
    mState = State::Failed;
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "blockfall: cannot start SDL_ttf (%s); text will not be drawn\n", TTF_GetError());
        return false;
    }
    mTtfStarted = true;
    const std::string file = FindFontFile();
    if (file.empty()) {
        std::fprintf(stderr, "blockfall: no DejaVu Sans Bold font found (install fonts-dejavu-core); text will not be drawn\n");
        return false;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // mmap refuses a length of zero, and SDL_RWFromConstMem takes the size as an int, hence both
    // bounds.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            mFontData = map;
            mFontBytes = static_cast<std::size_t>(st.st_size);
        }
    }
    // The mapping stays valid without the descriptor.
    if (fd >= 0) ::close(fd);
    if (!mFontData) {
        std::fprintf(stderr, "blockfall: cannot read font '%s'; text will not be drawn\n", file.c_str());
        return false;
    }
    // Font returns null in any other state, so Ready has to be set before the trial below. Opening
    // size 16 proves that SDL_ttf can read the file.
    mState = State::Ready;
    if (!Font(16)) {
        mState = State::Failed;
        std::fprintf(stderr, "blockfall: cannot open font '%s' (%s); text will not be drawn\n", file.c_str(), TTF_GetError());
        return false;
    }
    return true;
}

// The font stays owned by mFonts. A later call for another size may close it, so callers must not
// keep the pointer.
TTF_Font* SdlText::Font(int px) {
    if (mState != State::Ready) return nullptr;
    px = std::clamp(px, 1, kMaxFontSize);
    for (OpenFont& f : mFonts) {
        if (f.size == px) {
            f.lastUsed = mFrame;
            return f.font;
        }
    }
    // The 1 hands rw to SDL_ttf, which frees it with the font, or at once if the open fails.
    SDL_RWops* rw = SDL_RWFromConstMem(mFontData, static_cast<int>(mFontBytes));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!font) return nullptr;
    // Room is made only after the new size has opened, so a failed open costs no existing font.
    if (mFonts.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(mFonts.begin(), mFonts.end(),
                                       [](const OpenFont& a, const OpenFont& b) { return a.lastUsed < b.lastUsed; });
        TTF_CloseFont(oldest->font);
        mFonts.erase(oldest);
    }
    mFonts.push_back({px, font, mFrame});
    return font;
}

platform::TextSize SdlText::Measure(std::string_view text, int fontSizePx) {
    if (text.empty() || fontSizePx <= 0) return {};
    TTF_Font* font = Ready() ? Font(fontSizePx) : nullptr;
    if (!font) {
        // Without a font, a rough size keeps layouts from collapsing.
        const float px = static_cast<float>(fontSizePx);
        // Width counts bytes, not characters: "abc\nde" at 10 px gives 0.6 * 10 * 3 = 18 wide and
        // 2 * 1.2 * 10 = 24 high.
        float widest = 0, lines = 0;
        ForEachLine(text, [&](std::string_view line) {
            widest = std::max(widest, 0.6f * px * static_cast<float>(line.size()));
            lines += 1;
        });
        return {widest, lines * 1.2f * px};
    }
    int widest = 0, lines = 0;
    ForEachLine(text, [&](std::string_view line) {
        ++lines;
        if (line.empty()) return;
        mLine.assign(line);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, mLine.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    });
    // Three lines with a skip of 19 and a font height of 18 give 2 * 19 + 18 = 56. Empty lines
    // count here though they add no width.
    const int height = (lines - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

// The caller frees the surface; null means failure. width and height must be Measure's for the
// same text and font, but a single line ignores them and comes back at the size SDL_ttf gives it.
SDL_Surface* SdlText::Render(TTF_Font* font, std::string_view text, int column, int width, int height) {
    const SDL_Color white{255, 255, 255, 255};
    if (text.find('\n') == std::string_view::npos) {
        mLine.assign(text);
        return TTF_RenderUTF8_Blended(font, mLine.c_str(), white);
    }
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!all) return nullptr;
    SDL_FillRect(all, nullptr, 0);
    int top = 0;
    const int skip = TTF_FontLineSkip(font);
    ForEachLine(text, [&](std::string_view line) {
        if (!line.empty()) {
            mLine.assign(line);
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, mLine.c_str(), white)) {
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copy coverage as it is
                const int x = column == 0 ? 0 : column == 1 ? (width - s->w) / 2
                                                            : width - s->w;
                SDL_Rect to{x, top, s->w, s->h};
                SDL_BlitSurface(s, nullptr, all, &to);
                SDL_FreeSurface(s);
            }
        }
        top += skip;
    });
    return all;
}

// The cache keeps ownership of the texture, so callers should ask again each frame: EndFrame may
// destroy it. The renderer is not part of the key, so DropTextures must run before another
// renderer is used.
SdlText::Picture SdlText::Get(SDL_Renderer* renderer, std::string_view text, int fontSizePx, engine::TextAlign align) {
    if (!renderer || text.empty() || fontSizePx <= 0 || !Ready()) return {};
    fontSizePx = std::clamp(fontSizePx, 1, kMaxFontSize);
    // Alignment only moves lines against each other, so one-line strings share an entry.
    const int column = text.find('\n') == std::string_view::npos ? 0 : ColumnOf(align);
    // KeyView borrows the text, so a hit copies no string.
    auto it = mCache.find(KeyView{text, fontSizePx, column});
    if (it != mCache.end()) {
        it->second.lastUsed = mFrame;
        return it->second.picture;
    }
    Entry entry;
    entry.lastUsed = mFrame;
    // Measure asks Font for the same size and finds it open, so this pointer survives the call.
    TTF_Font* font = Font(fontSizePx);
    const platform::TextSize size = Measure(text, fontSizePx);
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (font && w > 0 && h > 0 && w <= kMaxTextureSide && h <= kMaxTextureSide) {
        if (SDL_Surface* s = Render(font, text, column, w, h)) {
            entry.picture.texture = SDL_CreateTextureFromSurface(renderer, s);
            entry.picture.width = s->w;
            entry.picture.height = s->h;
            SDL_FreeSurface(s);
            if (entry.picture.texture) SDL_SetTextureBlendMode(entry.picture.texture, SDL_BLENDMODE_BLEND);
            entry.bytes = static_cast<std::size_t>(entry.picture.width) * static_cast<std::size_t>(entry.picture.height) * 4;
        }
    }
    // Failures are kept too, so a string that cannot be drawn is not tried every frame.
    mBytes += entry.bytes;
    mCache.emplace(Key{std::string(text), fontSizePx, column}, entry);
    return entry.picture;
}

// Keeps mBytes equal to the sum over mCache. The iterator is invalid afterwards.
void SdlText::Evict(std::map<Key, Entry, KeyLess>::iterator it) {
    if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
    mBytes -= it->second.bytes;
    mCache.erase(it);
}

void SdlText::EndFrame() {
    ++mFrame;
    if (mFrame % kSweepEvery != 0 && mBytes <= kMaxBytes) return;
    for (auto it = mCache.begin(); it != mCache.end();) {
        // Taken before Evict, which invalidates only the erased iterator of a map.
        auto next = std::next(it);
        if (mFrame - it->second.lastUsed > kKeepFrames) Evict(it);
        it = next;
    }
    // Still too big: the least recently drawn go first, but never this frame's.
    while (mBytes > kMaxBytes) {
        // Entries of zero bytes are passed over, since evicting them would not bring the total
        // down.
        auto oldest = mCache.end();
        for (auto it = mCache.begin(); it != mCache.end(); ++it)
            if (it->second.bytes > 0 && (oldest == mCache.end() || it->second.lastUsed < oldest->second.lastUsed)) oldest = it;
        // mFrame has already advanced: at 101, a texture drawn in frame 100 stops the loop, one
        // from 99 is evicted. mBytes may therefore stay over the limit while one frame needs that
        // much.
        if (oldest == mCache.end() || oldest->second.lastUsed + 1 >= mFrame) break;
        Evict(oldest);
    }
}

// Fonts and the mapping stay, so the next Get only has to render and upload again.
void SdlText::DropTextures() {
    for (auto& [key, entry] : mCache)
        if (entry.picture.texture) SDL_DestroyTexture(entry.picture.texture);
    mCache.clear();
    mBytes = 0;
}

}  // namespace backends::sdl
