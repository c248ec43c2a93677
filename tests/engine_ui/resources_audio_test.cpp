/*
 * Builds small BMP and WAV files byte by byte in a temporary folder, points an engine's assets
 * root at it and checks the sprites and clips that Resources reads from there. Resources is called
 * without being handed an engine, so each test creates a world and sets its root before the first
 * load. What cannot be loaded gives null or an empty list and a message on stderr. The last test
 * needs no files: it gives the engine an output that records what AudioSource sends and at which
 * volume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/resources.h"
#include "fakes/temp_dir.h"
#include "ui_test_world.h"

namespace {

// Writes the low byte first, as BMP and WAV both require, whatever the byte order of the machine:
// 0x1234 becomes 34 12.
void Put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// 24-bit picture with a BITMAPINFOHEADER; a negative height stores rows top down.
std::string Bmp(int width, int height) {
    const int rows = height < 0 ? -height : height;
    // Rows in a BMP are padded to a multiple of four bytes. A width of 3 needs 9 bytes and takes
    // 12; a width of 5 needs 15 and takes 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(rows);
    std::string s = "BM";
    // The pixels start after 54 bytes of headers: 14 for the file and 40 for the picture.
    Put32(s, 54 + pixels);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    // A negative height is stored in two's complement, so -8 becomes 0xFFFFFFF8 and a reader has
    // to treat the field as signed.
    Put32(s, static_cast<std::uint32_t>(height));
    Put16(s, 1);
    Put16(s, 24);
    // The six fields that end the header. Only the second, the size of the pixel data, is set;
    // zero in the first means uncompressed.
    for (int i = 0; i < 6; ++i) Put32(s, i == 1 ? pixels : 0);
    s.append(pixels, '\x7f');
    return s;
}

// 16-bit mono PCM with an extra chunk between the format and the samples.
std::string Wav(std::uint32_t rate, std::uint32_t samples) {
    std::string s = "RIFF";
    const std::uint32_t data = samples * 2;
    // Counts everything after this field: "WAVE" (4), the format chunk (8 + 16), the extra chunk
    // (8 + 5 and 1 of padding), the data header (8) and the samples. For 4000 samples that is 50 +
    // 8000 = 8050.
    Put32(s, 4 + 24 + 14 + 8 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, 1);
    Put32(s, rate);
    Put32(s, rate * 2);
    Put16(s, 2);
    Put16(s, 16);
    s += "LIST";
    Put32(s, 5);  // odd size: padded to a word
    // The five bytes the size speaks of; the zero after them is not counted. A reader that skips
    // only five would look for the next chunk one byte too early and miss "data".
    s += "INFOx";
    s.push_back('\0');
    s += "data";
    Put32(s, data);
    s.append(data, '\0');
    return s;
}

struct AssetsFixture : ::testing::Test {
    uitest::World w;
    fakes::TempDir dir;

    void SetUp() override {
        std::filesystem::create_directories(dir / "sprites/sub");
        std::filesystem::create_directories(dir / "sounds");
        fakes::WriteFileBytes(dir / "sprites/b.bmp", Bmp(64, 32));
        fakes::WriteFileBytes(dir / "sprites/a.bmp", Bmp(16, -8));
        fakes::WriteFileBytes(dir / "sprites/10.bmp", Bmp(3, 3));
        // The names 10 and 2 are there to tell sorting by text from sorting by number.
        fakes::WriteFileBytes(dir / "sprites/2.bmp", Bmp(5, 7));
        fakes::WriteFileBytes(dir / "sprites/notes.txt", "not a picture");
        fakes::WriteFileBytes(dir / "sprites/sub/c.bmp", Bmp(1, 1));
        fakes::WriteFileBytes(dir / "sounds/pop.wav", Wav(8000, 4000));
        fakes::WriteFileBytes(dir / "sounds/broken.wav", "RIFF");
        w.engine.SetAssetsRoot(dir.path().string());
    }
};

TEST_F(AssetsFixture, LoadAllSortsByFileNameAndReadsSizes) {
    const std::vector<const engine::Sprite*> all = engine::Resources::LoadAll("sprites");
    ASSERT_EQ(all.size(), 4u);
    // Text order puts "10" before "2", as '1' comes before '2'. The text file and the picture in
    // the subfolder are left out, and the height stored as -8 is reported as 8.
    const char* names[] = {"10", "2", "a", "b"};
    const int sizes[][2] = {{3, 3}, {5, 7}, {16, 8}, {64, 32}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->name, names[i]);
        EXPECT_EQ(all[i]->width, sizes[i][0]);
        EXPECT_EQ(all[i]->height, sizes[i][1]);
        EXPECT_TRUE(std::filesystem::exists(all[i]->texture)) << all[i]->texture;
    }
    // Loaded once: every way of asking gives the same sprite.
    EXPECT_EQ(engine::Resources::LoadAll("sprites"), all);
    // These compare pointers, not contents: with or without the extension, the very same sprite
    // has to come back.
    EXPECT_EQ(engine::Resources::Load("sprites/a"), all[2]);
    EXPECT_EQ(engine::Resources::Load("sprites/a.bmp"), all[2]);
}

TEST_F(AssetsFixture, MissingOrUnsafePathsGiveNothingAndOneLine) {
    struct Case {
        const char* what;
        std::function<bool()> empty;
    };
    const Case cases[] = {
        {"missing folder", [] { return engine::Resources::LoadAll("blocks_9").empty(); }},
        {"folder outside the assets", [] { return engine::Resources::LoadAll("../sprites").empty(); }},
        {"missing picture", [] { return engine::Resources::Load("sprites/zzz") == nullptr; }},
        {"picture outside the assets", [] { return engine::Resources::Load("/etc/passwd") == nullptr; }},
        {"not a picture", [] { return engine::Resources::Load("sprites/notes.txt") == nullptr; }},
        {"missing sound", [] { return engine::Resources::LoadClip("sounds/none") == nullptr; }},
        {"broken sound", [] { return engine::Resources::LoadClip("sounds/broken") == nullptr; }},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // The load runs inside this call, so it has to stay between the start and the end of the
        // capture, or its message would be missed.
        EXPECT_TRUE(c.empty()) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    }
}

TEST_F(AssetsFixture, ClipLengthComesFromTheHeader) {
    const engine::AudioClip* clip = engine::Resources::LoadClip("sounds/pop");
    ASSERT_NE(clip, nullptr);
    // 4000 samples at 8000 per second last half a second. The extra chunk before the samples has
    // to be skipped to get there.
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(std::filesystem::path(clip->path).filename(), "pop.wav");
    EXPECT_EQ(engine::Resources::LoadClip("sounds/pop.wav"), clip);
}

// What an engine loaded goes with it: the next engine reads the files as they are now, and a
// file missing for the first is reported again (and found) for the second.
TEST(Resources, EachEngineLoadsForItself) {
    fakes::TempDir dir;
    std::filesystem::create_directories(dir / "sprites");
    std::filesystem::create_directories(dir / "sounds");
    fakes::WriteFileBytes(dir / "sprites/a.bmp", Bmp(16, 8));
    fakes::WriteFileBytes(dir / "sounds/pop.wav", Wav(8000, 4000));
    {
        // The inner scope ends the first engine before the files change and the second engine
        // starts. The sprites it loaded are not used after that.
        uitest::World first;
        first.engine.SetAssetsRoot(dir.path().string());
        const engine::Sprite* a = engine::Resources::Load("sprites/a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->width, 16);
        EXPECT_FLOAT_EQ(engine::Resources::LoadClip("sounds/pop")->length, 0.5f);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(engine::Resources::Load("sprites/late"), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    }
    // The same names with new contents, so anything left from the first engine would show as a
    // width of 16 or a length of 0.5.
    fakes::WriteFileBytes(dir / "sprites/a.bmp", Bmp(32, 4));
    fakes::WriteFileBytes(dir / "sprites/late.bmp", Bmp(2, 2));
    fakes::WriteFileBytes(dir / "sounds/pop.wav", Wav(8000, 8000));
    uitest::World second;
    second.engine.SetAssetsRoot(dir.path().string());
    const engine::Sprite* a = engine::Resources::Load("sprites/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 32);
    EXPECT_EQ(a->height, 4);
    EXPECT_NE(engine::Resources::Load("sprites/late"), nullptr);
    EXPECT_FLOAT_EQ(engine::Resources::LoadClip("sounds/pop")->length, 1.0f);
}

// An output that makes no sound and keeps a list, in order, of the clips it was asked to play and
// their volumes.
class RecordingAudio : public platform::IAudioOutput {
public:
    struct Played {
        std::string clip;
        float volume;
    };
    float ClipLength(const std::string&) override { return 0; }
    void PlayOnce(const std::string& clip, float volume) override { played.push_back({clip, volume}); }
    std::vector<Played> played;
};

TEST(AudioSource, PlaysThroughTheOutputAtTheSourceVolume) {
    uitest::World w;
    engine::AudioClip click{"sounds/click.wav", 0.1f};
    auto* source = w.engine.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    source->PlayOneShot(&click, 1);  // no output yet: silently nothing

    RecordingAudio out;
    w.engine.SetAudio(&out);
    source->PlayOneShot(&click, 0.5f);
    source->volume = 0.5f;
    source->PlayOneShot(&click, 0.5f);
    source->clip = &click;
    source->Play();
    source->PlayOneShot(nullptr, 1);
    source->mute = true;
    source->Play();

    // Three calls get through: 1 * 0.5 at the starting volume, 0.5 * 0.5 after it is halved, and
    // Play at the source's own 0.5. The call made before there was an output is not caught up on,
    // and the null clip and the muted Play add nothing.
    ASSERT_EQ(out.played.size(), 3u);
    EXPECT_EQ(out.played[0].clip, "sounds/click.wav");
    EXPECT_FLOAT_EQ(out.played[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(out.played[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(out.played[2].volume, 0.5f);
    // The output is declared after the world and so is destroyed before it; taking it out here
    // keeps the engine from holding a dead pointer while it shuts down.
    w.engine.SetAudio(nullptr);
}

}  // namespace
