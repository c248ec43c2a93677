/*
 * Builds the complete scene for one board type and registers a scene for each type with the
 * engine. The order matters: the board, templates, HUD and dialogs come first, because the game
 * controller made at the end takes pointers to many of them. The controller's object stays
 * inactive until its fields are filled, then is switched on as the last step. HudLayout gets the
 * parts whose place depends on the window, and HudStats gets the labels that show the numbers.
 * Objects in the world use a cell of half a unit, while the HUD and the dialogs are laid out on
 * canvases.
 */
#include "content/game_scene.h"

#include <string>

#include "animation/autodisable_particle_system.h"
#include "animation/number_incerement_animation.h"
#include "animation/transform_animation.h"
#include "content/board_sizes.h"
#include "content/manager.h"
#include "content/ui_builder.h"
#include "dialogs/game_over_dialog.h"
#include "dialogs/new_best_pulse.h"
#include "dialogs/quit_to_main_menu_dialog.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/canvas_group.h"
#include "engine/particle_effect.h"
#include "engine/resources.h"
#include "engine/sprite_renderer.h"
#include "engine/ui_focus.h"
#include "gameplay/block.h"
#include "gameplay/board_geometry.h"
#include "gameplay/game_controller.h"
#include "gameplay/hud_stats.h"
#include "gameplay/object_pooler.h"
#include "ui/hud_layout.h"
#include "ui/theme.h"

using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace content {

namespace {

constexpr const char* kGameOverTitle = "Game over";
constexpr const char* kRestart = "Restart";
// One title however the pause came: the player's key or button, or the window losing focus.
constexpr const char* kQuitTitle = "Paused";
constexpr const char* kQuitHint = "Leaving ends this game.";
constexpr const char* kContinue = "Continue";
constexpr const char* kLeave = "Leave";
constexpr const char* kMenu = "Menu";
constexpr const char* kScoreCaption = "Score";
constexpr const char* kBestCaption = "Best";
constexpr const char* kRowsCaption = "Rows";
constexpr const char* kNextCaption = "Next";
constexpr float kTickVolume = 0.2f;  // the count-up's tick, well under the game's own sounds

// One template per shape family, in the order of the block set's pictures.
constexpr const char* kTemplateNames[Block::kFamilies] = {"Block_O", "Block_I", "Block_Z", "Block_S", "Block_T", "Block_L", "Block_J"};

// Returns the renderer because callers keep it or reach the object through it. The sprite pointer
// is stored as given, null included.
engine::SpriteRenderer* MakeSprite(Object* parent, const std::string& name, Vec3 local, const engine::Sprite* sprite,
                                   engine::Color color, int order, Vec3 scale = {1, 1, 1}) {
    Object* o = parent->engine().CreateObject(name, parent);
    o->SetLocalPosition(local);
    o->SetLocalScale(scale);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// A piece with its four parts laid out for its type.
Block* MakePiece(Object* parent, const std::string& name, int type, Vec3 position, bool withSprites) {
    Object* o = parent->engine().CreateObject(name, parent);
    o->SetLocalPosition(position);
    auto* block = o->AddComponent<Block>();
    block->type = type;
    for (int i = 0; i < 4; ++i) {
        // Where each part lies is decided by Block alone, so templates built here agree with the
        // rest of the game's use of the same type numbers.
        Object* part = parent->engine().CreateObject("Part" + std::to_string(i), o);
        part->SetLocalPosition(Block::PartLocalPosition(type, i));
        // Without sprites the parts are bare positions, which is how the test block is made. With
        // them, a renderer gets only its sorting order here and no picture.
        if (withSprites) part->AddComponent<engine::SpriteRenderer>()->sortingOrder = theme::kSortPieces;
        block->parts[static_cast<std::size_t>(i)] = part;
    }
    // Called last, once the type and all four parts are in place.
    block->SetOccupiedPositions();
    return block;
}

// A plain rectangle in the world, from the 8 x 8 white picture.
void MakeWorldRect(Object* parent, const std::string& name, float cx, float cy, float w, float h, engine::Color color,
                   int order) {
    const engine::Sprite* white = engine::Resources::Load(theme::kWhite);
    // The picture's width in world units at scale 1, by which the wanted size is divided. If it
    // were 0.08, a rectangle 4 wide would get a scale of 50. Width serves both axes because the
    // picture is square, and a missing picture falls back to 1 so the division still works.
    const float unit = white ? static_cast<float>(white->width) / white->pixelsPerUnit : 1.0f;
    MakeSprite(parent, name, {cx, cy, 0}, white, color, order, {w / unit, h / unit, 1});
}

void BuildBoard(engine::Engine& e, int rows, int cols) {
    Object* board = e.CreateObject("Board");
    // Cells are half a unit wide and the board is centred on x = 0: ten columns run from -2.5 to
    // 2.5.
    const float left = -0.25f * static_cast<float>(cols);
    // Frame around the cells.
    const float top = board_geometry::BoardTop(rows);
    // Both edges come from the board geometry, so the drawn well stays in line with whatever else
    // uses those functions.
    const float bottom = board_geometry::BoardBottom(rows);
    const float width = 0.5f * static_cast<float>(cols);
    const float height = top - bottom;
    const float t = 0.08f;
    const float cy = (top + bottom) * 0.5f;
    // A dark well with faint lines between the cells: a few long sprites instead of one per cell.
    Object* well = e.CreateObject("Background", board);
    MakeWorldRect(well, "Well", 0, cy, width, height, theme::kBoardWell, theme::kSortBoard);
    const float line = 0.02f;
    // Lines go only between cells: ten columns give nine lines, the first at x = -2. The outer
    // edges belong to the frame.
    for (int c = 1; c < cols; ++c)
        MakeWorldRect(well, "Column", left + 0.5f * static_cast<float>(c), cy, line, height, theme::kBoardLine, theme::kSortBoard + 1);
    for (int r = 1; r < rows; ++r)
        MakeWorldRect(well, "Row", 0, bottom + 0.5f * static_cast<float>(r), width, line, theme::kBoardLine, theme::kSortBoard + 1);
    Object* frame = e.CreateObject("Frame", board);
    // The bars lie just outside the well, their inner edges touching it. Top and bottom are longer
    // by one thickness at each end to fill the corners, so the side bars need only the well's
    // height; at ten columns the long bars are 5.16 wide.
    MakeWorldRect(frame, "Top", 0, top + t * 0.5f, width + 2 * t, t, theme::kBoardFrame, theme::kSortFrame);
    MakeWorldRect(frame, "Bottom", 0, bottom - t * 0.5f, width + 2 * t, t, theme::kBoardFrame, theme::kSortFrame);
    MakeWorldRect(frame, "Left", -width * 0.5f - t * 0.5f, cy, t, height, theme::kBoardFrame, theme::kSortFrame);
    MakeWorldRect(frame, "Right", width * 0.5f + t * 0.5f, cy, t, height, theme::kBoardFrame, theme::kSortFrame);
    // The mask round the frame, wide enough for any screen: four bands of the camera's background.
    Object* mask = e.CreateObject("WellMask", board);
    // Each band is 60 thick and starts at the frame's outer edge; the upper and lower ones also
    // run 60 past each side to cover the corners. With ten columns the left band spans x from
    // -62.58 to -2.58. Outside the frame it hides whatever has a lower sorting order than the
    // mask.
    const float far = 60, outerW = width + 2 * t, outerH = height + 2 * t;
    MakeWorldRect(mask, "Above", 0, top + t + far * 0.5f, outerW + 2 * far, far, theme::kBackground, theme::kSortWellMask);
    MakeWorldRect(mask, "Below", 0, bottom - t - far * 0.5f, outerW + 2 * far, far, theme::kBackground, theme::kSortWellMask);
    MakeWorldRect(mask, "LeftSide", -outerW * 0.5f - far * 0.5f, cy, far, outerH, theme::kBackground, theme::kSortWellMask);
    MakeWorldRect(mask, "RightSide", outerW * 0.5f + far * 0.5f, cy, far, outerH, theme::kBackground, theme::kSortWellMask);
}

// This effect becomes the pooler's pooledObject in BuildGameScene, so it is only a pattern and
// stays under the inactive templates node.
Object* BuildEffectTemplate(engine::Engine& e, Object* templates) {
    Object* fx = e.CreateObject("RowEffect", templates);
    auto* p = fx->AddComponent<engine::ParticleEffect>();
    p->duration = 0.45f;
    p->burstCount = 10;
    p->startSpeed = 1.6f;
    p->startSize = 0.16f;
    p->gravity = 3.0f;
    p->startColor = theme::kSpark;
    // The same colour with zero alpha, so the sparks fade out without changing hue.
    p->endColor = {theme::kSpark.r, theme::kSpark.g, theme::kSpark.b, 0};
    p->sprite = engine::Resources::Load(theme::kSparkSprite);
    p->sortingOrder = theme::kSortSparks;
    fx->AddComponent<AutodisableParticleSystem>();
    return fx;
}

GameOverDialog* BuildGameOverDialog(engine::Engine& e) {
    Object* panel = MakeDialogFrame(e, "GameOverDialog", theme::kCanvasDialogs, {860, 760});
    // The component goes on the panel's parent, the object that also carries the focus scope used
    // below.
    auto* dialog = panel->parent()->AddComponent<GameOverDialog>();
    // The game is over: closing the dialog would leave a dead board with no way on. Its two
    // buttons are the ways out.
    dialog->ignoreBackPressed = true;
    MakeLabel(panel, "Title", At({0.5f, 1}, {0, -110}, {800, 120}), kGameOverTitle, 92, theme::kText);
    dialog->scoreText = MakeLabel(panel, "ScoreText", At({0.5f, 1}, {0, -270}, {800, 100}), "", 68, theme::kText);
    dialog->highscoreText = MakeLabel(panel, "HighscoreText", At({0.5f, 1}, {0, -380}, {800, 90}), "", 56, theme::kTextDim);
    {
        // The animation sits on the best-score line's own object, so the pulse scales that line
        // and leaves the rest of the dialog still.
        Object* line = dialog->highscoreText->object();
        auto* anim = line->AddComponent<TransformAnimation>();
        anim->type = TransformAnimation::Type::Scale;
        anim->SetEnabled(false);  // only a new best starts it
        auto* pulse = line->AddComponent<NewBestPulse>();
        pulse->dialog = dialog;
        pulse->pulse = anim;
    }
    // Two side by side: leaving is the quieter choice, on the left.
    engine::Button* menu = MakeButton(panel, "BackToMenuButton", At({0.5f, 0}, {-200, 130}, {360, 140}), kMenu, theme::kButtonQuiet);
    menu->onClick.Bind(dialog, &GameOverDialog::BackToMenu);
    engine::Button* restart = MakeButton(panel, "RestartButton", At({0.5f, 0}, {200, 130}, {360, 140}), kRestart, theme::kButton);
    restart->onClick.Bind(dialog, &GameOverDialog::Restart);
    // Confirming at once starts another game; leaving takes a deliberate move to the other button.
    dialog->object()->GetComponent<engine::FocusScope>()->defaultFocus = restart;
    RoundDialogPanel(panel);
    return dialog;
}

QuitToMainMenuDialog* BuildQuitDialog(engine::Engine& e) {
    // One canvas order above the game-over dialog, so which of the two lies on top is settled if
    // both are ever open.
    Object* panel = MakeDialogFrame(e, "QuitToMainMenuDialog", theme::kCanvasDialogs + 1, {860, 560});
    auto* dialog = panel->parent()->AddComponent<QuitToMainMenuDialog>();
    MakeLabel(panel, "Title", At({0.5f, 1}, {0, -110}, {800, 110}), kQuitTitle, 76, theme::kText);
    MakeLabel(panel, "Hint", At({0.5f, 1}, {0, -220}, {800, 80}), kQuitHint, 50, theme::kTextDim);
    engine::Button* leave = MakeButton(panel, "LeaveButton", At({0.5f, 0}, {-200, 120}, {360, 140}), kLeave, theme::kButtonQuiet);
    leave->onClick.Bind(dialog, &QuitToMainMenuDialog::QuitToMainMenu);
    engine::Button* cont = MakeButton(panel, "ContinueButton", At({0.5f, 0}, {200, 120}, {360, 140}), kContinue, theme::kButton);
    // Continue does nothing except hide the dialog, so anything that must happen when play resumes
    // has to hang on Hide. The cast makes the object's type match the class the method is named
    // through.
    cont->onClick.Bind(static_cast<DialogWindow*>(dialog), &DialogWindow::Hide);
    // Continue has the focus, so a hasty confirm does not end the game.
    dialog->object()->GetComponent<engine::FocusScope>()->defaultFocus = cont;
    RoundDialogPanel(panel);
    return dialog;
}

// Landscape's column beside the well: the score (laid over it by the HUD layout), the
// board's best and the rows removed.
Object* BuildSidePanel(Object* hud) {
    // The position is left at zero because HudLayout places the panel. Its size comes from
    // HudLayout's own constants, so the two cannot disagree.
    engine::Image* img = MakeImage(hud, "SidePanel", At({0, 1}, {0, 0}, {HudLayout::kPanelWidth, HudLayout::kPanelHeight}, {0.5f, 1}),
                                   theme::kPanel);
    Object* panel = img->object();
    // The space between this caption and the first row, from 50 down to 232 down, is where the
    // score label goes in landscape.
    MakeLabel(panel, "ScoreCaption", At({0.5f, 1}, {0, -50}, {440, 60}), kScoreCaption, 44, theme::kTextDim);
    // One line of the panel: the caption is held 36 in from the left edge and the value 36 in from
    // the right, both centred on y, measured from the panel's top. BuildGameScene finds the values
    // by the names passed here, so a rename has to be made in both places.
    const auto row = [panel](const char* name, const char* caption, const char* valueName, float y) {
        MakeLabel(panel, name, At({0, 1}, {36, y}, {160, 60}, {0, 0.5f}), caption, 46, theme::kTextDim, engine::TextAlign::MiddleLeft);
        // Long numbers shrink rather than run into the caption.
        MakeLabel(panel, valueName, At({1, 1}, {-36, y}, {260, 60}, {1, 0.5f}), "0", 52, theme::kText, engine::TextAlign::MiddleRight)
            ->shrinkToFit = true;
    };
    row("BestCaption", kBestCaption, "BestText", -232);
    row("RowsCaption", kRowsCaption, "RowsText", -290);
    RoundDialogPanel(panel);
    panel->SetActive(false);  // the layout shows it in landscape
    return panel;
}

Object* BuildArrows(Object* hud) {
    // Guides drawn in the touch zones; a touch there already moves the piece, so they take no touches.
    Object* arrows = MakeStretch(hud, "ArrowsUI");
    // Guides are anchored by fractions of the screen, so they keep to their zones at any window
    // size; only the pictures have a fixed size.
    const float s = 150;
    // 0.125 and 0.875 are the middles of the outer quarters of the width, and 1/6 below is the
    // middle of the bottom third of the height. If the touch zones change, these must follow.
    // BuildGameScene looks up "Left" and "Right" by name.
    MakeImage(arrows, "Left", At({0.125f, 0.5f}, {0, 0}, {s, s}), theme::kGuide, theme::kArrowLeft);
    MakeImage(arrows, "Right", At({0.875f, 0.5f}, {0, 0}, {s, s}), theme::kGuide, theme::kArrowRight);
    MakeImage(arrows, "Drop", At({0.5f, 1.0f / 6.0f}, {0, 0}, {s, s}), theme::kGuide, theme::kArrowDown);
    MakeImage(arrows, "Turn", At({0.5f, 0.62f}, {0, 0}, {s, s}), theme::kGuide, theme::kRotate);
    return arrows;
}

}  // namespace

void BuildGameScene(engine::Engine& e, int boardType) {
    // Keeps the index into kBoardSizes in range. A bad type logs a warning and returns before
    // anything is created.
    if (boardType < 0 || boardType >= kBoardTypes) {
        engine::Engine::Warn("BuildGameScene: no board type " + std::to_string(boardType));
        return;
    }
    EnsureManager(e);
    const BoardSize size = kBoardSizes[boardType];

    Object* camObj = e.CreateObject("Main Camera");
    auto* camera = camObj->AddComponent<engine::Camera>();
    camera->backgroundColor = theme::kBackground;
    // Taken from the same geometry as the board's edges, so the view and the well move together.
    camObj->SetPosition(board_geometry::kCameraPosition);

    BuildBoard(e, size.rows, size.cols);

    // Templates never run: they sit under an inactive node.
    Object* templates = e.CreateObject("Templates");
    templates->SetActive(false);
    // The list follows the family order of kFamilyTypes and kTemplateNames. An entry's place in it
    // is the family's index, so the three must be kept in step.
    std::vector<engine::Ref<Object>> blockTemplates;
    for (int i = 0; i < Block::kFamilies; ++i) {
        const int type = Block::kFamilyTypes[i];
        // Each family is built from its representative type, at the height Block gives for that
        // type.
        Block* b = MakePiece(templates, kTemplateNames[i], type, {0, Block::TemplateHeight(type), 0}, true);
        blockTemplates.emplace_back(b->object());
    }
    // A piece without sprites for the controller to work with; type 0 is just its starting shape.
    Block* testBlock = MakePiece(templates, "TestBlock", 0, {0, 0, 0}, false);
    Object* effect = BuildEffectTemplate(e, templates);

    // The outline stands in the scene itself and not under the templates, since an inactive parent
    // would keep its cells from showing. The cells start hidden one by one, and the controller
    // gets both the parent and the four renderers.
    Object* outline = e.CreateObject("BlockOutline");
    std::array<engine::Ref<engine::SpriteRenderer>, 4> outlineCells;
    const engine::Sprite* outlineSprite = engine::Resources::Load(theme::kCellOutline);
    for (int i = 0; i < 4; ++i) {
        engine::SpriteRenderer* r = MakeSprite(outline, "Cell" + std::to_string(i), {0, 0, 0}, outlineSprite, {1, 1, 1, 1},
                                               theme::kSortOutline);
        r->object()->SetActive(false);
        outlineCells[static_cast<std::size_t>(i)] = r;
    }

    // The next piece's plate, sized and placed by the HUD layout for the window.
    Object* plate = e.CreateObject("NextPlate");
    const engine::Sprite* white = engine::Resources::Load(theme::kWhite);
    // Two rectangles at the same point, told apart by sorting order. Their size here means nothing
    // until the layout sets it.
    engine::SpriteRenderer* plateEdge = MakeSprite(plate, "Edge", {0, 0, 0}, white, theme::kBoardFrame, theme::kSortPlateEdge);
    engine::SpriteRenderer* plateFace = MakeSprite(plate, "Face", {0, 0, 0}, white, theme::kNextPlate, theme::kSortPlateFace);

    // HUD: score, back button, the touch-zone guides and, in landscape, the side panel; else
    // the best and the rows in the bands round the board.
    Object* hud = MakeCanvas(e, "HUD", theme::kCanvasHud);
    // The game writes its score here; the player sees the count-up in ScoreText.
    engine::TextLabel* scoreValue = MakeLabel(hud, "ScoreValue", At({0.5f, 1}, {0, -62}, {700, 110}), "0", 76, theme::kText);
    // Hidden but still in use: the controller's scoreText points here. If it pointed at the
    // visible label, the game's writes and the count-up would fight over the same text.
    scoreValue->object()->SetActive(false);
    // Made before ScoreText, so the score label that landscape lays over the panel comes later
    // among the HUD's children.
    Object* side = BuildSidePanel(hud);
    engine::TextLabel* score = MakeLabel(hud, "ScoreText", At({0.5f, 1}, {0, -62}, {700, 110}), "0", 76, theme::kText);
    score->shrinkToFit = true;  // the band beside the plate is narrow on some boards
    // Position and size are placeholders that HudLayout replaces. Shrinking keeps the text inside
    // whatever band the layout gives it.
    const auto bandLine = [hud](const char* name) {
        engine::TextLabel* l = MakeLabel(hud, name, At({0, 1}, {0, 0}, {200, 60}), "", 40, theme::kTextDim);
        l->shrinkToFit = true;
        return l;
    };
    engine::TextLabel* bestLine = bandLine("BestLine");
    engine::TextLabel* rowsLine = bandLine("RowsLine");
    engine::TextLabel* nextCaption = MakeLabel(hud, "NextCaption", At({0, 1}, {0, 0}, {100, 48}), kNextCaption, 40, theme::kTextDim);
    // No field joins the tick to the count-up: the audio source is put on the same object, ahead
    // of the animation. It borrows the clip of a placed block, at a lower volume.
    auto* tick = score->object()->AddComponent<engine::AudioSource>();
    tick->clip = engine::Resources::LoadClip(theme::kBlockPositionedClip);
    tick->volume = kTickVolume;
    auto* counter = score->object()->AddComponent<NumberIncerementAnimation>();
    engine::Button* back = MakeIconButton(hud, "BackButton", At({0, 1}, {28, -14}, {96, 96}, {0, 1}), theme::kBack, theme::kBackButton);
    Object* arrows = BuildArrows(hud);
    // The layout needs the board's rows and columns as well as the objects, because the room left
    // beside and above the well depends on the board's shape.
    auto* layout = hud->AddComponent<HudLayout>();
    layout->rows = size.rows;
    layout->cols = size.cols;
    layout->score = score->object()->GetComponent<engine::RectTransform>();
    layout->back = back->object()->GetComponent<engine::RectTransform>();
    layout->sidePanel = side->GetComponent<engine::RectTransform>();
    // The names must match those given in BuildArrows. Only the side guides are handed over; the
    // drop and turn guides stay at their anchors.
    layout->leftGuide = arrows->FindChild("Left")->GetComponent<engine::RectTransform>();
    layout->rightGuide = arrows->FindChild("Right")->GetComponent<engine::RectTransform>();
    layout->bestLine = bestLine->object()->GetComponent<engine::RectTransform>();
    layout->rowsLine = rowsLine->object()->GetComponent<engine::RectTransform>();
    layout->plateEdge = plateEdge;
    layout->plateFace = plateFace;
    layout->nextCaption = nextCaption->object()->GetComponent<engine::RectTransform>();

    // Both dialogs exist before the controller, which keeps pointers to them.
    GameOverDialog* gameOver = BuildGameOverDialog(e);
    QuitToMainMenuDialog* quit = BuildQuitDialog(e);

    Object* ctrlObj = e.CreateObject("GameController");
    // Off while its components are added and wired, so neither the pooler nor the controller runs
    // with empty fields.
    ctrlObj->SetActive(false);
    // The pooler shares the controller's object; no field of the controller is set to it here.
    auto* pool = ctrlObj->AddComponent<ObjectPooler>();
    pool->pooledObject = effect;
    auto* ctrl = ctrlObj->AddComponent<GameController>();
    ctrl->rows = size.rows;
    ctrl->cols = size.cols;
    ctrl->mainCamera = camera;
    ctrl->blocks = blockTemplates;
    ctrl->scoreText = scoreValue;
    ctrl->gameOverDialog = gameOver;
    ctrl->blockOutlineParent = outline;
    ctrl->blockOutline = outlineCells;
    ctrl->testBlock = testBlock;
    ctrl->arrowsUI = arrows;
    ctrl->quitToMainMenuDialog = quit;
    // Bound only now because the button was made long before there was a controller to call.
    back->onClick.Bind(ctrl, &GameController::BackButtonClick);
    // Needs the controller, so it is added after it, although it lives on the HUD. It gets two
    // pairs of labels for the same numbers, the side panel's and the band lines, since which pair
    // is on show depends on the window.
    auto* stats = hud->AddComponent<HudStats>();
    stats->game = ctrl;
    stats->scoreCounter = counter;
    // Looked up by the value names that BuildSidePanel passes to its rows.
    stats->bestText = side->FindChild("BestText")->GetComponent<engine::TextLabel>();
    stats->rowsText = side->FindChild("RowsText")->GetComponent<engine::TextLabel>();
    stats->bestLine = bestLine;
    stats->rowsLine = rowsLine;
    // The last step: everything the controller refers to has been built and assigned by now. New
    // fields must be set above this line.
    ctrlObj->SetActive(true);
}

void RegisterGameScenes(engine::Engine& e) {
    // Type t is registered under index t + 1, so type 0 becomes scene 1 and index 0 is left alone.
    // The name puts columns first: 20 rows by 10 columns gives "Game 10x20". The builder captures
    // t by value because it can run after this loop has ended.
    for (int t = 0; t < kBoardTypes; ++t) {
        const BoardSize s = kBoardSizes[t];
        // The names are the level names the analytics report.
        e.RegisterScene(GameSceneIndex(t), "Game " + std::to_string(s.cols) + "x" + std::to_string(s.rows),
                        [t](engine::Engine& eng) { BuildGameScene(eng, t); });
    }
}

}  // namespace content
