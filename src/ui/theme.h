#pragma once
// The game's look in one place: colours, sorting layers and picture names.
#include "engine/math.h"

namespace theme {

inline constexpr engine::Color kBackground{0.075f, 0.09f, 0.135f, 1};
inline constexpr engine::Color kBoardFrame{0.42f, 0.50f, 0.66f, 1};
inline constexpr engine::Color kBoardWell{0.035f, 0.045f, 0.075f, 1};
inline constexpr engine::Color kBoardLine{0.16f, 0.19f, 0.27f, 1};
inline constexpr engine::Color kText{0.96f, 0.97f, 1.0f, 1};
inline constexpr engine::Color kTextDim{0.70f, 0.75f, 0.86f, 1};
inline constexpr engine::Color kGuide{1, 1, 1, 0.16f};
inline constexpr engine::Color kBackdrop{0.0f, 0.0f, 0.03f, 0.62f};
inline constexpr engine::Color kPanel{0.15f, 0.18f, 0.26f, 0.97f};
// Rounded dialog panels are opaque: nothing of the screen below shows through the body.
inline constexpr engine::Color kSolidPanel{kPanel.r, kPanel.g, kPanel.b, 1};
inline constexpr engine::Color kButton{0.28f, 0.50f, 0.92f, 1};
inline constexpr engine::Color kButtonQuiet{0.30f, 0.35f, 0.47f, 1};
inline constexpr engine::Color kBad{0.86f, 0.33f, 0.33f, 1};
inline constexpr engine::Color kGood{0.30f, 0.78f, 0.45f, 1};
inline constexpr engine::Color kToast{0.10f, 0.12f, 0.18f, 0.94f};
inline constexpr engine::Color kBackButton{1, 1, 1, 0.55f};
inline constexpr engine::Color kSpark{1.0f, 0.97f, 0.85f, 1};
// The plate behind the next piece: a face lighter than the well, edged like the frame.
inline constexpr engine::Color kNextPlate{0.13f, 0.155f, 0.225f, 1};
// Menus: text on light buttons and list items, list rows.
inline constexpr engine::Color kTextOnLight{0.11f, 0.12f, 0.17f, 1};
inline constexpr engine::Color kRow{0.15f, 0.18f, 0.26f, 0.92f};

// World sorting orders.
inline constexpr int kSortBoard = -10;
inline constexpr int kSortFrame = -5;
// The next piece's plate covers the frame and the well's corner, under every piece.
inline constexpr int kSortPlateEdge = -4;
inline constexpr int kSortPlateFace = -3;
inline constexpr int kSortOutline = 0;
inline constexpr int kSortPieces = 1;
inline constexpr int kSortEffects = 20;
// Row-clear sparks fly over the well but under a mask of background colour laid round the
// frame, so none is seen outside the well.
inline constexpr int kSortSparks = -7;
inline constexpr int kSortWellMask = -6;

// UI canvas orders.
inline constexpr int kCanvasBackground = -1;
inline constexpr int kCanvasHud = 0;
inline constexpr int kCanvasDialogs = 10;
inline constexpr int kCanvasAppDialogs = 30;  // over the scene's own dialogs
inline constexpr int kCanvasToasts = 50;      // over everything, taking no touches

inline constexpr const char* kWhite = "ui/white";
inline constexpr const char* kPanelSprite = "ui/panel";
// The rounded pictures, drawn nine-sliced so corners stay crisp at every size: the slice in
// picture pixels and the canvas units it takes (two units a pixel on a 540-wide window).
inline constexpr const char* kButtonFace = "ui/button";
inline constexpr float kButtonSlice = 24, kButtonSliceUnits = 40;
inline constexpr const char* kPanelPicture = kPanelSprite;
inline constexpr float kPanelSlice = 36, kPanelSliceUnits = 72;
// The panel picture's body sits this far inside its rect (its soft shadow fills the rest).
inline constexpr float kPanelInsetSide = 24, kPanelInsetTop = 20, kPanelInsetBottom = 28;
inline constexpr const char* kCellOutline = "ui/cell_outline";
inline constexpr const char* kSparkSprite = "ui/spark";
inline constexpr const char* kArrowLeft = "ui/arrow_left";
inline constexpr const char* kArrowRight = "ui/arrow_right";
inline constexpr const char* kArrowDown = "ui/arrow_down";
inline constexpr const char* kRotate = "ui/rotate";
inline constexpr const char* kBack = "ui/back";
inline constexpr const char* kRowCompletedClip = "sounds/row_completed";
inline constexpr const char* kBlockPositionedClip = "sounds/block_positioned";

}  // namespace theme
