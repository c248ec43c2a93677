#include "content/menu_scene.h"

#include <array>
#include <string>

#include "animation/transform_animation.h"
#include "app/settings_keys.h"
#include "content/manager.h"
#include "content/setting_labels.h"
#include "content/ui_builder.h"
#include "dialogs/quit_game_dialog.h"
#include "engine/camera.h"
#include "engine/canvas_group.h"
#include "engine/resources.h"
#include "engine/scroll_view.h"
#include "engine/ui_focus.h"
#include "gameplay/block.h"
#include "menu/block_set_preview.h"
#include "menu/blocks_selection_screen.h"
#include "menu/main_screen.h"
#include "menu/main_screen_layout.h"
#include "menu/menu.h"
#include "menu/options_screen.h"
#include "menu/screen_fade_in.h"
#include "ui/theme.h"

using engine::Object;
using engine::Vec2;

namespace content {

namespace {

constexpr const char* kTitle = "BLOCKFALL";
constexpr const char* kPlay = "Play";
constexpr const char* kBlockSets = "Block sets";
constexpr const char* kOptions = "Options";
constexpr const char* kBlockSetsTitle = "Block sets";
constexpr const char* kBlockSetsHeader = "Choose how your pieces look";
constexpr const char* kQuitTitle = "Quit Blockfall?";
constexpr const char* kQuitHint = "Your progress is saved.";
constexpr const char* kQuit = "Quit";
constexpr const char* kCancel = "Cancel";

// The block sets of the resource folders "blocks_1" and on, with the names the list shows.
constexpr std::array<const char*, settings_keys::kBlockSetCount> kBlockSetNames = {"Classic", "Glossy", "Pastel", "Patterns", "Neon"};

// The pieces a preview shows, left to right: a type and the family (picture) it is drawn with.
struct PreviewPiece {
    int type;
    int family;
};
constexpr std::array<PreviewPiece, 5> kPreviewPieces = {{{9, 4}, {5, 3}, {0, 0}, {13, 5}, {1, 1}}};

// The option rows, top to bottom, each a label and a button.
struct OptionRow {
    const char* name;  // object names: <name>Row, <name>Button
    const char* label;
};
namespace labels = setting_labels;
constexpr std::array<OptionRow, 8> kOptionRows = {{
    {"Sound", labels::kSound},
    {"Speed", labels::kSpeed},
    {"BoardType", labels::kBoardSize},
    {"ShowBlockOutline", labels::kLandingOutline},
    {"ImmediateBlockFall", labels::kInstantDrop},
    {"ContinuousMovement", labels::kHoldToKeepMoving},
    {"ShowArrowsUI", labels::kOnScreenArrows},
    {"Privacy", labels::kPrivacy},
}};
constexpr const char* kPrivacyCaption = OptionsScreen::PERSONALIZED_TEXT;  // the answer, set when shown

// List geometry in canvas units; seven rows fit a landscape screen without scrolling.
constexpr float kListWidth = 1000;
constexpr float kListTop = 16;
constexpr float kRowHeight = 112;
constexpr float kRowGap = 14;
constexpr float kItemHeight = 140;
constexpr float kItemGap = 16;
constexpr float kHeaderHeight = 80;

// The rounded pictures, drawn nine-sliced so corners stay crisp at every size: the slice in
// picture pixels and the canvas units it takes (two units a pixel on a 540-wide window).
constexpr const char* kButtonFace = "ui/button";
constexpr float kButtonSlice = 24, kButtonSliceUnits = 40;
constexpr const char* kPanelPicture = "ui/panel";
constexpr float kPanelSlice = 36, kPanelSliceUnits = 72;
// The panel picture's body sits this far inside its rect (its soft shadow fills the rest).
constexpr float kPanelInsetSide = 24, kPanelInsetTop = 20, kPanelInsetBottom = 28;

// The title bobs gently a couple of times when the menu opens, then rests: a menu standing
// still draws nothing.
constexpr float kTitleBob = 12;
constexpr float kTitleBobLeg = 0.9f;  // seconds up, and as long down

void Round(engine::Image* img, const char* picture, float slice, float units) {
    img->sprite = engine::Resources::Load(picture);
    img->slice = slice;
    img->sliceUnits = units;
}
void RoundButton(engine::Button* b) {
    if (auto* img = b->object()->GetComponent<engine::Image>()) Round(img, kButtonFace, kButtonSlice, kButtonSliceUnits);
}

Layout Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
// A row of a list, from the top of its content.
Layout ListRow(float top, float height) { return At({0.5f, 1}, {0, -top}, {kListWidth, height}, {0.5f, 1}); }

engine::TextLabel* CaptionOf(engine::Button* button) {
    return button->object()->children().front()->GetComponent<engine::TextLabel>();
}

// Fades in each time it shows; a press during the fade works at once.
void FadeIn(Object* root) {
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<ScreenFadeIn>();
}

// A screen: a canvas of its own, hidden until the menu shows it.
template <class Screen>
Screen* MakeScreen(engine::Engine& e, const char* name) {
    Object* root = MakeCanvas(e, name, theme::kCanvasHud);
    root->SetActive(false);
    FadeIn(root);
    root->AddComponent<engine::FocusScope>();
    return root->AddComponent<Screen>();
}

// Pieces drawn with a set's pictures, centred in their own rectangle.
BlockSetPreview* MakePreview(Object* parent, const std::string& name, const Layout& layout, float cell, float gap,
                             int blockSet) {
    Object* row = MakeUi(parent, name, layout);
    auto* preview = row->AddComponent<BlockSetPreview>();
    preview->blockSet = blockSet;
    float width = -gap;
    for (const PreviewPiece& p : kPreviewPieces) {
        int w = 0, h = 0;
        Block::ShapeGrid(p.type, &w, &h);
        width += static_cast<float>(w) * cell + gap;
    }
    float x = -width * 0.5f;
    int n = 0;
    for (const PreviewPiece& p : kPreviewPieces) {
        int w = 0, h = 0;
        const Block::Grid g = Block::ShapeGrid(p.type, &w, &h);
        // Each piece sits on the row's middle line, its cells one picture each.
        const float y0 = static_cast<float>(h) * cell * 0.5f;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                if (!g[r][c]) continue;
                const Vec2 centre{x + (static_cast<float>(c) + 0.5f) * cell, y0 - (static_cast<float>(r) + 0.5f) * cell};
                engine::Image* img = MakeImage(row, "Cell" + std::to_string(n++), At({0.5f, 0.5f}, centre, {cell, cell}),
                                               {1, 1, 1, 1});
                preview->cells.emplace_back(img);
                preview->families.push_back(p.family);
            }
        x += static_cast<float>(w) * cell + gap;
    }
    return preview;
}

// The back arrow in the top left corner, level with the title.
engine::Button* MakeBackButton(Object* screen) {
    engine::Button* back = MakeButton(screen, "BackButton", At({0, 1}, {40, -85}, {96, 96}, {0, 0.5f}), "", theme::kBackButton);
    if (auto* img = back->object()->GetComponent<engine::Image>()) img->sprite = engine::Resources::Load(theme::kBack);
    back->hoverColor = {1, 1, 1, 1.6f};  // a white arrow shows hover by going more opaque
    return back;
}

// The scrolling list below a screen's title; returns its content.
engine::RectTransform* MakeList(Object* screen, float contentHeight, engine::RectTransform** viewport) {
    Object* list = MakeStretch(screen, "List");
    auto* rt = list->GetComponent<engine::RectTransform>();
    rt->SetOffsetMax({0, -170});
    Object* content = MakeUi(list, "Content", At({0.5f, 1}, {0, 0}, {kListWidth, contentHeight}, {0.5f, 1}));
    auto* scroll = list->AddComponent<engine::ScrollView>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    *viewport = rt;
    return scroll->content.get();
}

MainScreen* BuildMainScreen(engine::Engine& e) {
    auto* screen = MakeScreen<MainScreen>(e, "MainScreen");
    Object* root = screen->object();
    // Where each part goes is MainScreenLayout's, by the window's shape; these are the portrait places.
    constexpr Vec2 kPortraitButtons{0.5f, 0.40f};
    BlockSetPreview* pieces = MakePreview(root, "Pieces", At({0.5f, 0.84f}, {0, 0}, {960, 150}), 52, 32, -1);
    Object* title = MakeLabel(root, "Title", At({0.5f, 0.73f}, {0, 0}, {1000, 200}), kTitle, 140, theme::kText)->object();
    auto* bob = title->AddComponent<TransformAnimation>();
    bob->endValue = {0, kTitleBob, 0};
    bob->duration = bob->reverseDuration = kTitleBobLeg;
    bob->reverse = true;
    bob->repeat = true;
    bob->repeatCount = 1;
    bob->delayBeforeRepeat = 0.3f;
    bob->unscaledTime = true;
    // The buttons are the screen's own children (short press paths); MenuButtons marks their area.
    Object* area = MakeUi(root, "MenuButtons", At(kPortraitButtons, {0, 0}, {700, 540}));
    screen->menuButtons = area->GetComponent<engine::RectTransform>();
    struct ButtonSpec {
        const char* name;
        const char* caption;
        float y;  // centre, from the middle of the area
        Vec2 size;
        engine::Color color;
    };
    const ButtonSpec specs[] = {{"PlayButton", kPlay, 180, {640, 180}, theme::kButton},
                                {"BlocksButton", kBlockSets, -30, {560, 136}, theme::kButtonQuiet},
                                {"OptionsButton", kOptions, -196, {560, 136}, theme::kButtonQuiet},
                                {"QuitButton", kQuit, -362, {560, 136}, theme::kButtonQuiet}};
    engine::Button* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        const ButtonSpec& b = specs[i];
        made[i] = MakeButton(root, b.name, At(kPortraitButtons, {0, b.y}, b.size), b.caption, b.color);
        RoundButton(made[i]);
    }
    engine::Button *play = made[0], *blocks = made[1], *options = made[2], *quit = made[3];
    quit->object()->SetActive(false);  // the layout shows it where the run's rules ask for it
    screen->playBtnText = CaptionOf(play);
    play->onClick.Bind(screen, &MainScreen::PlayGame);
    blocks->onClick.Bind(screen, &MainScreen::ShowBlocksSelectionScreen);
    options->onClick.Bind(screen, &MainScreen::ShowOptionsScreen);
    quit->onClick.Bind(screen, &MainScreen::ShowQuitGameDialog);
    auto* layout = root->AddComponent<MainScreenLayout>();
    auto rectOf = [](engine::Component* c) { return c->object()->GetComponent<engine::RectTransform>(); };
    layout->pieces = rectOf(pieces);
    layout->title = title->GetComponent<engine::RectTransform>();
    layout->menuButtons = screen->menuButtons.get();
    layout->play = rectOf(play);
    layout->blocks = rectOf(blocks);
    layout->options = rectOf(options);
    layout->quit = rectOf(quit);
    root->GetComponent<engine::FocusScope>()->defaultFocus = play;
    return screen;
}

OptionsScreen* BuildOptionsScreen(engine::Engine& e, Menu* menu) {
    auto* screen = MakeScreen<OptionsScreen>(e, "OptionsScreen");
    Object* root = screen->object();
    MakeBackButton(root)->onClick.Bind(static_cast<MenuManager*>(menu), &MenuManager::Back);
    screen->titleRT =
        MakeLabel(root, "Title", At({0.5f, 1}, {0, -85}, {800, 120}), kOptions, 84, theme::kText)->object()->GetComponent<engine::RectTransform>();
    engine::RectTransform* viewport = nullptr;
    // The privacy row, last, is hidden for everyone but EU users; the list fits the other seven.
    const int shownRows = static_cast<int>(kOptionRows.size()) - 1;
    engine::RectTransform* content =
        MakeList(root, kListTop + static_cast<float>(shownRows) * (kRowHeight + kRowGap), &viewport);
    screen->scrollViewRT = viewport;

    std::array<engine::Button*, kOptionRows.size()> buttons{};
    for (std::size_t i = 0; i < kOptionRows.size(); ++i) {
        const OptionRow& r = kOptionRows[i];
        const float top = kListTop + static_cast<float>(i) * (kRowHeight + kRowGap);
        engine::Image* rowImage = MakeImage(content->object(), std::string(r.name) + "Row", ListRow(top, kRowHeight),
                                            theme::kRow, nullptr, true);
        Round(rowImage, kButtonFace, kButtonSlice, kButtonSliceUnits);
        Object* row = rowImage->object();
        MakeLabel(row, "Label", {{0, 0}, {1, 1}, {0, 0.5f}, {40, 0}, {-420, 0}}, r.label, 50, theme::kText,
                  engine::TextAlign::MiddleLeft);
        const bool toggle = i == 0 || i >= 3;
        const bool privacy = i + 1 == kOptionRows.size();
        // The privacy button names the answer, so it is wider and its words a little smaller.
        engine::Button* b = MakeButton(row, std::string(r.name) + "Button",
                                       At({1, 0.5f}, {-24, 0}, {privacy ? 440.0f : 300.0f, 84}, {1, 0.5f}),
                                       privacy ? kPrivacyCaption : "", toggle && !privacy ? OptionsScreen::OFF_COLOR : theme::kButton);
        RoundButton(b);
        engine::TextLabel* caption = CaptionOf(b);
        caption->fontSize = privacy ? 40 : 44;
        if (toggle && !privacy) caption->color = theme::kTextOnLight;
        buttons[i] = b;
    }
    screen->soundBtn = buttons[0];
    screen->speedBtn = buttons[1];
    screen->boardTypeBtn = buttons[2];
    screen->showBlockOutlineBtn = buttons[3];
    screen->immediateBlockFallBtn = buttons[4];
    screen->continuousMovementBtn = buttons[5];
    screen->showArrowsUIBtn = buttons[6];
    screen->privacyBtn = buttons[7];
    buttons[0]->onClick.Bind(screen, &OptionsScreen::OnSoundClick);
    buttons[1]->onClick.Bind(screen, &OptionsScreen::OnSpeedClick);
    buttons[2]->onClick.Bind(screen, &OptionsScreen::OnBoardTypeClick);
    buttons[3]->onClick.Bind(screen, &OptionsScreen::OnShowBlockOutlineClick);
    buttons[4]->onClick.Bind(screen, &OptionsScreen::OnImmediateBlockFallClick);
    buttons[5]->onClick.Bind(screen, &OptionsScreen::OnContinuousMovementClick);
    buttons[6]->onClick.Bind(screen, &OptionsScreen::OnShowArrowsUIClick);
    buttons[7]->onClick.Bind(screen, &OptionsScreen::ShowPrivacyPolicy);
    // With the keyboard, Right steps a value on as a press does and Left steps it back; an
    // on/off setting has one other value either way.
    for (std::size_t i = 0; i + 1 < kOptionRows.size(); ++i) buttons[i]->onRight = buttons[i]->onClick;
    for (std::size_t i : {0u, 3u, 4u, 5u, 6u}) buttons[i]->onLeft = buttons[i]->onClick;
    buttons[1]->onLeft.Bind(screen, &OptionsScreen::OnSpeedPrevious);
    buttons[2]->onLeft.Bind(screen, &OptionsScreen::OnBoardTypePrevious);
    root->GetComponent<engine::FocusScope>()->defaultFocus = buttons[0];
    return screen;
}

BlocksSelectionScreen* BuildBlocksSelectionScreen(engine::Engine& e, Menu* menu) {
    auto* screen = MakeScreen<BlocksSelectionScreen>(e, "BlocksSelectionScreen");
    Object* root = screen->object();
    screen->mainMenu = menu;
    MakeBackButton(root)->onClick.Bind(static_cast<MenuManager*>(menu), &MenuManager::Back);
    screen->titleRT = MakeLabel(root, "Title", At({0.5f, 1}, {0, -85}, {800, 120}), kBlockSetsTitle, 84, theme::kText)
                          ->object()
                          ->GetComponent<engine::RectTransform>();
    engine::RectTransform* viewport = nullptr;
    const float height = kHeaderHeight + static_cast<float>(kBlockSetNames.size()) * (kItemHeight + kItemGap);
    engine::RectTransform* content = MakeList(root, height, &viewport);
    screen->scrollViewRT = viewport;
    screen->content = content;

    // The first child is the header, then one item per set in set order.
    MakeLabel(content->object(), "Header", ListRow(0, kHeaderHeight), kBlockSetsHeader, 46, theme::kTextDim);
    for (std::size_t n = 0; n < kBlockSetNames.size(); ++n) {
        const float top = kHeaderHeight + static_cast<float>(n) * (kItemHeight + kItemGap);
        const std::string name = "BlockSet" + std::to_string(n + 1);
        engine::Image* bg = MakeImage(content->object(), name, ListRow(top, kItemHeight),
                                      BlocksSelectionScreen::NOT_SELECTED_COLOR, nullptr, true);
        Round(bg, kButtonFace, kButtonSlice, kButtonSliceUnits);
        Object* item = bg->object();
        auto* button = item->AddComponent<engine::Button>();
        button->interactable = false;  // the screen makes every item pressable at its start
        auto* select = item->AddComponent<BlocksSelectionItem>();
        select->blockSet = static_cast<int>(n);
        select->screen = screen;
        button->onClick.Bind(select, &BlocksSelectionItem::Select);
        if (n == 0) root->GetComponent<engine::FocusScope>()->defaultFocus = button;
        MakeLabel(item, "Name", {{0, 0}, {0, 1}, {0, 0.5f}, {36, 0}, {240, 0}}, kBlockSetNames[n], 50,
                  theme::kTextOnLight, engine::TextAlign::MiddleLeft);
        // Kept clear of the longest name ("Patterns") and of the item's rounded right end.
        MakePreview(item, "Pieces", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {150, 0}, {-320, 0}}, 38, 24, static_cast<int>(n));
    }
    return screen;
}

QuitGameDialog* BuildQuitGameDialog(engine::Engine& e) {
    Object* root = MakeCanvas(e, "QuitGameDialog", theme::kCanvasDialogs);
    root->SetActive(false);
    auto* dialog = root->AddComponent<QuitGameDialog>();
    auto* focus = root->AddComponent<engine::FocusScope>();
    MakeImage(root, "Backdrop", Fill(), theme::kBackdrop, nullptr, true);
    // The panel's rect takes in its shadow; what is on it is placed from the body's edges.
    // Opaque, so nothing of the screen below shows through the body.
    engine::Image* panelImage = MakeImage(root, "Panel", At({0.5f, 0.5f}, {0, (kPanelInsetTop - kPanelInsetBottom) * 0.5f}, {860 + 2 * kPanelInsetSide, 560 + kPanelInsetTop + kPanelInsetBottom}),
                                          theme::kSolidPanel, nullptr, true);
    Round(panelImage, kPanelPicture, kPanelSlice, kPanelSliceUnits);
    Object* panel = panelImage->object();
    MakeLabel(panel, "Title", At({0.5f, 1}, {0, -110 - kPanelInsetTop}, {800, 110}), kQuitTitle, 76, theme::kText);
    MakeLabel(panel, "Hint", At({0.5f, 1}, {0, -220 - kPanelInsetTop}, {800, 80}), kQuitHint, 50, theme::kTextDim);
    engine::Button* quit =
        MakeButton(panel, "QuitButton", At({0.5f, 0}, {-200, 120 + kPanelInsetBottom}, {360, 140}), kQuit, theme::kButton);
    engine::Button* cancel = MakeButton(panel, "CancelButton", At({0.5f, 0}, {200, 120 + kPanelInsetBottom}, {360, 140}),
                                        kCancel, theme::kButtonQuiet);
    RoundButton(quit);
    RoundButton(cancel);
    // The panel grows into place as the dialog fades in, on real time: the dialog stops the game clock.
    AddDialogEntrance(root, panel);
    quit->onClick.Bind(dialog, &QuitGameDialog::QuitGame);
    cancel->onClick.Bind(static_cast<DialogWindow*>(dialog), &DialogWindow::Hide);
    focus->defaultFocus = cancel;  // staying is the safe choice
    return dialog;
}

}  // namespace

void BuildMenuScene(engine::Engine& e) {
    EnsureManager(e);

    Object* camObj = e.CreateObject("Main Camera");
    camObj->AddComponent<engine::Camera>()->backgroundColor = theme::kBackground;

    Object* menuObj = MakeCanvas(e, "Menu", theme::kCanvasBackground);
    menuObj->SetActive(false);  // fields first, entry points after
    auto* menu = menuObj->AddComponent<Menu>();
    menu->background = MakeImage(menuObj, "Background", Fill(), theme::kBackground);

    MainScreen* main = BuildMainScreen(e);
    OptionsScreen* options = BuildOptionsScreen(e, menu);
    BlocksSelectionScreen* blocks = BuildBlocksSelectionScreen(e, menu);
    main->mainMenu = menu;
    main->optionsScreen = options;
    main->blocksSelectionScreen = blocks;
    menu->mainScreen = main;
    menu->quitGameDialog = BuildQuitGameDialog(e);
    menuObj->SetActive(true);
}

void RegisterMenuScene(engine::Engine& e) { e.RegisterScene(kMenuSceneIndex, kMenuSceneName, BuildMenuScene); }

}  // namespace content
