// Every text of the dialogs, the toast and the ads measured with the real font against its
// box, at every window shape the game is played in: nothing runs past its box or off the
// window, and nothing is too small to read. The pictures go to build/screens/fit_*.bmp.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/link_opener.h"
#include "app/main_thread_executor.h"
#include "backends/sdl/desktop.h"
#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/no_internet_connection_dialog.h"
#include "dialogs/toast_manager.h"
#include "engine/overlay_commands.h"
#include "engine/random.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_client.h"
#include "fakes/memory_settings_store.h"
#include "fakes/recording_url_opener.h"
#include "platform/text.h"
#include "sdl_test_util.h"
#include "services/local_ad_network.h"

namespace {

// Smallest type a player reads at arm's length on a desktop window or a phone.
constexpr int kReadablePx = 11;

// One screen to measure: the scene the loop starts in, a script that is handed the frame number on
// every frame, and the frame count at which the loop stops.
struct Screen {
    const char* name;
    int scene;
    std::function<void(std::uint64_t frame)> script;
    int frames = 90;
};

// Takes a pointer to the DialogManager member that holds the template, so one helper serves
// several dialogs. It acts on frame 20 alone, when the scene is already running; on other frames,
// or without a manager, it does nothing.
void OpenDialog(engine::Ref<engine::Object> DialogManager::*which, std::uint64_t f) {
    DialogManager* dm = GameManager::dialogManager.get();
    if (f == 20 && dm) dm->CreateAndShowDialog((dm->*which).get(), true);
}

std::vector<Screen> Screens() {
    return {
        {"banner", 0, [](std::uint64_t) {}},
        {"feedback", 1, [](std::uint64_t f) { OpenDialog(&DialogManager::feedbackTemplate, f); }},
        {"no_internet", 1, [](std::uint64_t f) { OpenDialog(&DialogManager::noInternetConnectionTemplate, f); }},
        {"no_internet_testing", 1,
         [](std::uint64_t f) {
             // Cannot go through OpenDialog: the retry has to be called on the dialog that was
             // just created, which is what puts it in its testing state.
             DialogManager* dm = GameManager::dialogManager.get();
             if (f == 20 && dm)
                 if (auto* d = dynamic_cast<NoInternetConnectionDialog*>(dm->CreateAndShowDialog(dm->noInternetConnectionTemplate.get())))
                     d->RetryConnection();
         }},
        {"toast", 1,
         [](std::uint64_t f) {
             if (f == 20 && GameManager::toast) GameManager::toast->Show(LinkOpener::OPENED_TEXT, ToastManager::DURATION_SHORT);
         }},
        {"interstitial", 0,
         [](std::uint64_t f) {
             if (f == 40 && GameManager::ads) GameManager::ads->ShowInterstitial();
         }},
        {"interstitial_closable", 0,
         [](std::uint64_t f) {
             // The same request as the screen above, but with 260 frames instead of the default
             // 90: the picture is taken up to 220 frames after the request rather than 50.
             if (f == 40 && GameManager::ads) GameManager::ads->ShowInterstitial();
         },
         260},
    };
}

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{540, 960}, {960, 540}, {800, 700}, {1280, 1024}, {320, 240}, {390, 844}};

// No object of the dialog or toast trees supplies this id, so it is put into the set by hand; the
// overlay's text passes the filter in Misfits through it.
constexpr std::uint32_t kOverlayId = 0xFFFFFFFFu;

// Walks the tree depth first and gathers handle indices, the same numbers that draw commands carry
// as objectId. A null object adds nothing.
void AddTree(const engine::Object* o, std::set<std::uint32_t>& ids) {
    if (!o) return;
    ids.insert(o->handle().index);
    for (const engine::Object* c : o->children()) AddTree(c, ids);
}

// The dialogs' and toasts' objects: the screens beneath are laid out elsewhere.
std::set<std::uint32_t> DialogAndToastIds() {
    std::set<std::uint32_t> ids{kOverlayId};
    if (DialogManager* dm = GameManager::dialogManager.get()) AddTree(dm->object(), ids);
    if (ToastManager* t = GameManager::toast.get()) AddTree(t->object(), ids);
    return ids;
}

// Each text of ours that does not fit, said in a line.
std::vector<std::string> Misfits(const engine::DrawList& list, platform::ITextRasterizer& text, int w, int h) {
    std::vector<std::string> out;
    const std::set<std::uint32_t> ours = DialogAndToastIds();
    for (const engine::DrawCommand& c : list.commands) {
        // Unseen text cannot misfit, so empty and fully transparent commands are passed over.
        // Rotated text is too, since the checks below compare an unrotated width with an unrotated
        // box.
        if (c.kind != engine::DrawKind::Text || !c.text || c.text->empty() || c.color.a <= 0 || c.rotation != 0) continue;
        if (!ours.count(c.objectId)) continue;
        // A clip of zero width stands for no clip, and then the whole window is the visible area.
        const engine::Rect shown = c.clip.width > 0 ? c.clip : engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
        if (c.rect.x >= shown.xMax() || c.rect.xMax() <= shown.x || c.rect.y >= shown.yMax() || c.rect.yMax() <= shown.y)
            continue;  // scrolled out of its view
        const platform::TextSize size = text.Measure(*c.text, c.fontSize);
        const std::string what = "'" + *c.text + "' at " + std::to_string(c.fontSize) + " px";
        if (c.fontSize < kReadablePx) out.push_back(what + " is too small to read");
        // One pixel of slack absorbs fractional widths: in a box of 200, a text of 200.6 passes
        // and one of 201.5 is reported. The message cuts the fraction off, so it says 201.
        if (size.width > c.rect.width + 1)
            out.push_back(what + " is " + std::to_string(static_cast<int>(size.width)) + " px wide in a box of " +
                          std::to_string(static_cast<int>(c.rect.width)));
        // Centred in its box, as the dialogs and the ads set them: the line stays on the window.
        const float left = c.rect.x + (c.rect.width - size.width) * 0.5f;
        // On a 540 px window, a 50 px text in a 60 px box at x = 500 starts at 505 and ends at
        // 555, past 541, so it is reported although it fits its box.
        if (left < -1 || left + size.width > static_cast<float>(w) + 1) out.push_back(what + " runs off the window");
    }
    return out;
}

// Runs each screen at each shape with its own services, engine and loop, and keeps the misfits
// until the loop is closed.
TEST(TextFit, DialogsToastAndAdsFitTheirBoxesAtEveryWindowShape) {
    sdltest::UseVirtualDevices();
    const std::filesystem::path dir = sdltest::ShotsDir();
    for (const Screen& screen : Screens()) {
        for (const Shape& shape : kShapes) {
            const std::string tag = std::string(screen.name) + "_" + std::to_string(shape.w) + "x" + std::to_string(shape.h);
            fakes::MemorySettingsStore store;
            store.SetInt("first_game_start", 0);
            fakes::FakeClock clock;
            fakes::FakeHttpClient http;
            fakes::RecordingUrlOpener opener;
            services::LocalAdNetwork net({.latency = 0.2}, &opener, services::LocalAdNetwork::Delivery::Frames);
            // The services point at the locals above, so those are declared first and outlive both
            // this scope and the engine's block below.
            ScopedAppServices services{
                AppServices{.settings = &store, .clock = &clock, .http = &http, .urlOpener = &opener, .adNetwork = &net}};
            // A fixed seed, with the fixed step below, keeps a run repeatable, so a misfit seen
            // once can be seen again.
            engine::Random::InitState(5);
            std::vector<std::string> misfits;
            {
                engine::Engine e;
                e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
                content::RegisterMenuScene(e);
                content::RegisterGameScenes(e);
                backends::sdl::DesktopOptions o;
                o.windowW = shape.w;
                o.windowH = shape.h;
                o.renderer = "software";
                o.firstScene = screen.scene;
                o.maxFrames = screen.frames;
                o.fixedStep = true;
                o.screenshotPath = (dir / ("fit_" + tag + ".bmp")).string();
                // The input hook is used only for its call on each frame: the script acts on the
                // game directly and no input event is ever returned.
                o.scriptedInput = [&screen](std::uint64_t f) {
                    screen.script(f);
                    return std::vector<platform::InputEvent>{};
                };
                o.adOverlay = &net;
                backends::sdl::DesktopLoop loop(e, o);
                ASSERT_TRUE(loop.Open()) << tag;
                while (loop.Tick()) {
                }
                // A copy, because the ad overlay's items are not in the engine's own list and are
                // appended here, so that one pass measures both.
                engine::DrawList all = e.drawList();
                std::vector<platform::AdOverlayItem> items;
                net.Collect(items);
                engine::AppendOverlayCommands(items, all.commands);
                platform::ITextRasterizer* text = loop.text();
                ASSERT_NE(text, nullptr);
                // Measured before Close, while the loop's rasterizer is still there to ask; only
                // strings leave the block.
                misfits = Misfits(all, *text, shape.w, shape.h);
                loop.Close();
            }
            // Work still queued by this run must not reach the next one, whose engine and services
            // are different objects.
            MainThreadExecutor::ClearAll();
            // ADD_FAILURE does not end the test, so one run lists the misfits of all screens and
            // shapes.
            for (const std::string& m : misfits) ADD_FAILURE() << tag << ": " << m;
        }
    }
}

}  // namespace
