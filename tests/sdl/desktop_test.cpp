#include "backends/sdl/desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/picture.h"
#include "backends/sdl/sdl_audio.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/sprite.h"
#include "engine/sprite_renderer.h"
#include "engine/text_label.h"
#include "fakes/temp_dir.h"
#include "sdl/sdl_test_util.h"

namespace {

using backends::sdl::DesktopOptions;
using backends::sdl::DesktopReport;
using backends::sdl::Picture;
using backends::sdl::Rgba;
using backends::sdl::RunDesktop;

constexpr int kW = 180, kH = 320;

// What the game would see and do: quits on Escape, can keep something moving.
struct Seen {
    platform::ScreenMetrics screen;
    bool hadPlatform = false;
    int appQuits = 0;
    std::vector<bool> pauses;  // each app pause (true) and resume (false)
    int updates = 0;
    std::vector<engine::TouchPhase> mousePhases;  // touch 0, each frame it was there
    std::vector<bool> leftHeld;                   // each frame
};

class Probe : public engine::Component {
    ENGINE_COMPONENT(Probe)
public:
    Seen* seen = nullptr;
    bool moves = false;

    void OnUpdate() override {
        engine::Engine& e = object()->engine();
        seen->screen = e.screen();
        seen->hadPlatform = e.display() && e.audio() && e.textRasterizer();
        ++seen->updates;
        for (const engine::Touch& t : e.input().touches())
            if (t.fingerId == 0) seen->mousePhases.push_back(t.phase);
        seen->leftHeld.push_back(engine::Input::GetKey(platform::Key::Left));
        if (engine::Input::GetKeyDown(platform::Key::Escape)) e.RequestQuit();
        if (moves) object()->Translate({0.05f, 0, 0});
    }
    void OnAppQuit() override { ++seen->appQuits; }
    void OnAppPause(bool paused) override { seen->pauses.push_back(paused); }
};

class Desktop : public testing::Test {
protected:
    void SetUp() override {
        sdltest::UseVirtualDevices();
        sprite.texture = (dir / "white.bmp").string();
        ASSERT_TRUE(sdltest::WriteBmp(sprite.texture, 16, 16, [](int, int) { return Rgba{255, 255, 255, 255}; }));
        sprite.width = sprite.height = 16;
        sprite.pixelsPerUnit = 16;

        // A camera 5 units high each way on a 320 pixel screen: 32 pixels a unit.
        engine.RegisterScene(0, "Picture", [this](engine::Engine& e) {
            auto* camera = e.CreateObject("Camera")->AddComponent<engine::Camera>();
            camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
            engine::Object* block = e.CreateObject("Block");
            auto* r = block->AddComponent<engine::SpriteRenderer>();
            r->sprite = &sprite;
            r->color = {1, 0, 0, 1};
            block->AddComponent<Probe>()->seen = &seen;

            engine::Object* canvas = e.CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
            engine::Object* title = e.CreateObject("Title", canvas);
            auto* rt = title->AddComponent<engine::RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = {0, kH - 60};
            rt->sizeDelta = {kW, 60};
            auto* label = title->AddComponent<engine::TextLabel>();
            label->text = "GO";
            label->fontSize = 30;
        });
        options.windowW = kW;
        options.windowH = kH;
        options.renderer = "software";
        options.firstScene = 0;
        options.fixedStep = true;
        options.maxFrames = 5;
    }

    fakes::TempDir dir;
    engine::Sprite sprite;
    Seen seen;
    engine::Engine engine;
    DesktopOptions options;
    DesktopReport report;
};

TEST_F(Desktop, RunsTheSceneAndItsLastFrameIsThePicture) {
    options.screenshotPath = (dir / "last.bmp").string();
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    EXPECT_EQ(report.frames, 5u);
    EXPECT_TRUE(report.softwareSurface);
    EXPECT_EQ(seen.screen.width, kW);
    EXPECT_EQ(seen.screen.height, kH);
    EXPECT_EQ(seen.screen.orientation, platform::DeviceOrientation::Portrait);
    EXPECT_EQ(seen.screen.safeArea.height, static_cast<float>(kH));
    EXPECT_TRUE(seen.hadPlatform);
    EXPECT_EQ(seen.appQuits, 1);
    EXPECT_EQ(engine.display(), nullptr);  // the run's pieces are gone with it
    EXPECT_EQ(engine.textRasterizer(), nullptr);

    Picture p;
    ASSERT_TRUE(backends::sdl::LoadBmp(options.screenshotPath, p));
    backends::sdl::SaveBmp(p, sdltest::OutputDir() + "sdl_desktop_last_frame.bmp");
    ASSERT_EQ(p.width, kW);
    ASSERT_EQ(p.height, kH);
    const Rgba background{51, 102, 153, 255};
    EXPECT_EQ(p.At(kW / 2, kH / 2), (Rgba{255, 0, 0, 255}));  // the block, one unit wide at the centre
    EXPECT_EQ(p.At(kW / 2 + 14, kH / 2 - 14), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(p.At(kW / 2 + 18, kH / 2), background);
    EXPECT_EQ(p.At(2, kH - 2), background);
    int lit = 0;  // the title's white letters, in the top 60 rows
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < kW; ++x) lit += p.At(x, y).r > 200 && p.At(x, y).b > 200;
    EXPECT_GT(lit, 30);
}

TEST_F(Desktop, AStillSceneIsDrawnOnceAndAMovingOneOnlyWhereItMoves) {
    options.maxFrames = 10;
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    EXPECT_EQ(report.presented, 1u);
    EXPECT_EQ(report.pixelsDrawn, static_cast<long long>(kW) * kH);

    engine::Engine second;
    second.RegisterScene(0, "Moving", [this](engine::Engine& e) {
        engine::Object* block = e.CreateObject("Block");
        auto* r = block->AddComponent<engine::SpriteRenderer>();
        r->sprite = &sprite;
        block->AddComponent<Probe>()->seen = &seen;
        block->GetComponent<Probe>()->moves = true;
        e.CreateObject("Camera")->AddComponent<engine::Camera>();
    });
    ASSERT_EQ(RunDesktop(second, options, &report), 0);
    EXPECT_EQ(report.presented, 10u);
    // After the first frame only the block's old and new places, about 34 x 40 pixels each time.
    EXPECT_LT(report.pixelsDrawn, static_cast<long long>(kW) * kH + 9 * 3000);
}

SDL_Window* TheWindow() {
    for (Uint32 id = 0; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// A hidden or minimised window is an app in the background: the pause, no frames at all (so no
// piece lands unseen), and the resume on its return; a quit meanwhile still ends the run.
TEST_F(Desktop, AHiddenWindowRunsNoFramesAndPausesTheAppUntilItIsBack) {
    engine::Engine mover;
    mover.RegisterScene(0, "Moving", [this](engine::Engine& e) {
        engine::Object* block = e.CreateObject("Block");
        block->AddComponent<engine::SpriteRenderer>()->sprite = &sprite;
        auto* probe = block->AddComponent<Probe>();
        probe->seen = &seen;
        probe->moves = true;
        e.CreateObject("Camera")->AddComponent<engine::Camera>();
    });
    options.maxFrames = -1;
    backends::sdl::DesktopLoop loop(mover, options);
    ASSERT_TRUE(loop.Open());
    ASSERT_TRUE(loop.Tick());
    ASSERT_TRUE(loop.Tick());
    SDL_HideWindow(TheWindow());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.Tick());
    EXPECT_EQ(loop.progress().frames, 2u);
    EXPECT_EQ(seen.updates, 2);
    EXPECT_EQ(loop.progress().presented, 2u);
    EXPECT_EQ(seen.pauses, (std::vector<bool>{true}));

    SDL_ShowWindow(TheWindow());
    ASSERT_TRUE(loop.Tick());
    EXPECT_EQ(loop.progress().frames, 3u);
    EXPECT_EQ(seen.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(loop.progress().presented, 3u);

    SDL_HideWindow(TheWindow());
    ASSERT_TRUE(loop.Tick());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop.Tick());
    EXPECT_EQ(loop.progress().frames, 3u);
    EXPECT_EQ(loop.Close(&report), 0);
    EXPECT_EQ(seen.appQuits, 1);
}

TEST_F(Desktop, LosingFocusMidDragLetsGoOfTheMouseTouch) {
    options.maxFrames = 4;
    options.scriptedInput = [](std::uint64_t frame) {
        SDL_Event e{};
        if (frame == 0) {
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 10;
            e.button.y = 10;
            SDL_PushEvent(&e);
        } else if (frame == 2) {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        }
        return std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    const std::vector<engine::TouchPhase> expected{engine::TouchPhase::Began, engine::TouchPhase::Stationary,
                                                   engine::TouchPhase::Cancelled};
    EXPECT_EQ(seen.mousePhases, expected);
}

TEST_F(Desktop, LosingFocusLetsGoOfAHeldKey) {
    options.maxFrames = 4;
    options.scriptedInput = [](std::uint64_t frame) {
        SDL_Event e{};
        if (frame == 0) {
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_LEFT;
            SDL_PushEvent(&e);
        } else if (frame == 2) {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&e);
        }
        return std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    const std::vector<bool> expected{true, true, false, false};
    EXPECT_EQ(seen.leftHeld, expected);
}

// Controllers start with the first picture; one plugged in while running moves like the
// arrow keys, and unplugging it lets go of what it held and reads as a focus loss.
TEST_F(Desktop, AControllerPluggedInWhileRunningHoldsTheArrowKeys) {
    options.maxFrames = 7;
    // The offscreen window never has the keyboard focus, and SDL keeps a controller's input
    // from a window in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int device = -1;
    SDL_Joystick* pad = nullptr;
    options.scriptedInput = [&](std::uint64_t frame) {
        if (frame == 1) device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (frame == 2 && device >= 0) {
            pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
            if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
        }
        if (frame == 5 && device >= 0) SDL_JoystickDetachVirtual(device);
        return std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_NE(pad, nullptr);
    const std::vector<bool> expected{false, false, true, true, true, false, false};
    EXPECT_EQ(seen.leftHeld, expected);
    EXPECT_EQ(seen.pauses, (std::vector<bool>{true, false}));  // the unplug, as a focus loss and gain
}

TEST_F(Desktop, EscapeInTheScriptReachesTheGameWhichEndsTheLoop) {
    options.maxFrames = 100;
    options.scriptedInput = [](std::uint64_t frame) {
        std::vector<platform::InputEvent> events;
        if (frame == 2) events.push_back({platform::InputEventType::KeyDown, platform::Key::Escape});
        return events;
    };
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    EXPECT_EQ(report.frames, 3u);
    EXPECT_EQ(seen.appQuits, 1);
}

TEST_F(Desktop, ClosingTheWindowEndsTheRunCleanly) {
    options.maxFrames = 100;
    options.scriptedInput = [](std::uint64_t frame) {
        if (frame == 1) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    EXPECT_EQ(report.frames, 2u);
    EXPECT_EQ(seen.appQuits, 1);
}

TEST_F(Desktop, F11GoesFullscreenAndTheReportKeepsTheWindowedSize) {
    options.scriptedInput = [](std::uint64_t frame) {
        if (frame == 1) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&key);
        }
        return std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    EXPECT_TRUE(report.fullscreen);
    EXPECT_EQ(report.windowW, kW);
    EXPECT_EQ(report.windowH, kH);
}

TEST_F(Desktop, TheDefaultWindowIsPortraitNineBySixteenWithinTheDesktop) {
    options.windowW = options.windowH = 0;
    options.maxFrames = 1;
    ASSERT_EQ(RunDesktop(engine, options, &report), 0);
    EXPECT_LE(report.windowH, 960);
    EXPECT_NEAR(report.windowW * 16.0 / report.windowH, 9.0, 0.05);
    EXPECT_EQ(seen.screen.width, report.windowW);
}

TEST(DesktopOptions, RendererNames) {
    using backends::sdl::RendererChoice;
    struct Case {
        const char* name;
        RendererChoice choice;
    };
    const Case cases[] = {{"auto", RendererChoice::Auto},
                          {"software", RendererChoice::Software},
                          {"accelerated", RendererChoice::Accelerated},
                          {"", RendererChoice::Auto},
                          {"Vulkan please", RendererChoice::Auto}};
    for (const Case& c : cases) EXPECT_EQ(backends::sdl::ParseRendererChoice(c.name), c.choice) << c.name;
}

class Audio : public testing::Test {
protected:
    void SetUp() override {
        sdltest::UseVirtualDevices();
        clip = (dir / "half_second.wav").string();
        ASSERT_TRUE(sdltest::WriteWav(clip, 22050, 11025));
    }
    fakes::TempDir dir;
    std::string clip;
};

TEST_F(Audio, ClipsMixOnTheirOwnChannelsAtTheirOwnVolume) {
    backends::sdl::SdlAudio audio;
    EXPECT_FLOAT_EQ(audio.ClipLength(clip), 0.5f);  // read from the file before the device is open
    ASSERT_TRUE(audio.Open());
    const std::string again = (dir / "again.wav").string();
    ASSERT_TRUE(sdltest::WriteWav(again, 22050, 11025));
    EXPECT_NEAR(audio.ClipLength(again), 0.5f, 0.001f);  // from the loaded, resampled chunk

    audio.PlayOnce(clip, 0.5f);
    EXPECT_EQ(audio.sounding(), 1);
    EXPECT_EQ(audio.lastVolume(), backends::sdl::VoiceMixer::kMaxVolume / 2);

    for (int i = 0; i < 20; ++i) audio.PlayOnce(clip, 1.0f);  // more at once than there are voices
    EXPECT_EQ(audio.sounding(), backends::sdl::SdlAudio::kChannels);
    EXPECT_EQ(audio.lastVolume(), backends::sdl::VoiceMixer::kMaxVolume);

    audio.PlayOnce((dir / "missing.wav").string(), 1.0f);
    EXPECT_EQ(audio.ClipLength((dir / "missing.wav").string()), 0.0f);
}

// The voices mix as SDL2_mixer mixed them: each at its own volume, added with clipping,
// the oldest given up when all are busy, each freed at the end of its clip.
TEST(VoiceMixer, MixesVoicesAtTheirVolumesAndReusesTheOldest) {
    using backends::sdl::VoiceMixer;
    auto clipOf = [](std::vector<Sint16> samples) {
        std::vector<Uint8> bytes(samples.size() * 2);
        SDL_memcpy(bytes.data(), samples.data(), bytes.size());
        return bytes;
    };
    auto mix = [](VoiceMixer& m, int n) {
        std::vector<Sint16> out(static_cast<size_t>(n), 123);  // not silent: the mix must clear it
        m.Mix(reinterpret_cast<Uint8*>(out.data()), n * 2);
        return out;
    };
    const std::vector<Uint8> loud = clipOf({20000, -20000, 1000, 1000});
    const std::vector<Uint8> shortClip = clipOf({400, 400});

    VoiceMixer m(AUDIO_S16SYS);
    EXPECT_EQ(mix(m, 4), (std::vector<Sint16>{0, 0, 0, 0}));
    m.Start(loud, VoiceMixer::kMaxVolume / 2);
    m.Start(shortClip, VoiceMixer::kMaxVolume);
    EXPECT_EQ(m.sounding(), 2);
    EXPECT_EQ(mix(m, 2), (std::vector<Sint16>{10400, -9600}));
    EXPECT_EQ(m.sounding(), 1);  // the short clip has ended
    EXPECT_EQ(mix(m, 4), (std::vector<Sint16>{500, 500, 0, 0}));
    EXPECT_EQ(m.sounding(), 0);

    m.Start(loud, VoiceMixer::kMaxVolume);
    m.Start(loud, VoiceMixer::kMaxVolume);
    EXPECT_EQ(mix(m, 1), (std::vector<Sint16>{32767}));  // clipped, not wrapped

    m.StopAll();
    for (int i = 0; i < VoiceMixer::kVoices; ++i) m.Start(loud, VoiceMixer::kMaxVolume);
    mix(m, 1);              // every voice is one sample in
    m.Start(shortClip, 0);  // takes the voice that started first
    EXPECT_EQ(m.sounding(), VoiceMixer::kVoices);
    EXPECT_EQ(m.lastVolume(), 0);
    EXPECT_EQ(mix(m, 1), (std::vector<Sint16>{-32768}));  // 15 voices at -20000, the new one silent
}

TEST_F(Audio, WithoutADeviceTheGameRunsSilently) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    backends::sdl::SdlAudio audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_TRUE(audio.silent());
    audio.PlayOnce(clip, 1.0f);
    EXPECT_FLOAT_EQ(audio.ClipLength(clip), 0.5f);
    sdltest::UseVirtualDevices();
    audio.PlayOnce(clip, 1.0f);  // a failed open is not tried again at every sound
    EXPECT_TRUE(audio.silent());
    EXPECT_EQ(audio.sounding(), 0);
}

// An open device wakes SDL's audio thread all the time: it is let go a while after the last
// sound ends, and the next sound opens it again.
TEST_F(Audio, TheDeviceRestsAfterAWhileOfSilenceAndTheNextSoundOpensItAgain) {
    using backends::sdl::SdlAudio;
    SdlAudio audio;
    audio.PlayOnce(clip, 1.0f);
    const std::uint64_t now = SDL_GetTicks64();
    ASSERT_TRUE(audio.isOpen());
    audio.Rest(now);
    audio.Rest(now + SdlAudio::kRestAfterMs);  // the half-second clip ended less than that ago
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.sounding(), 1);

    audio.Rest(now + 500 + SdlAudio::kRestAfterMs + 1);
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.silent());  // resting, not failed
    EXPECT_EQ(audio.sounding(), 0);
    EXPECT_FLOAT_EQ(audio.ClipLength(clip), 0.5f);

    audio.PlayOnce(clip, 0.5f);
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.sounding(), 1);
    EXPECT_EQ(audio.lastVolume(), backends::sdl::VoiceMixer::kMaxVolume / 2);
}

// No device is held until something is heard: a muted play and a length query open nothing.
TEST_F(Audio, TheFirstAudiblePlayOpensTheDevice) {
    backends::sdl::SdlAudio audio;
    EXPECT_FLOAT_EQ(audio.ClipLength(clip), 0.5f);
    audio.PlayOnce(clip, 0.0f);
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.silent());
    audio.PlayOnce(clip, 0.25f);
    EXPECT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.sounding(), 1);
}

}  // namespace
