/*
 * Resolves which block set to show, loads its sprites and hands one to each preview cell by piece
 * family.
 */
#include "menu/block_set_preview.h"

#include <string>

#include "app/game_manager.h"
#include "engine/resources.h"
#include "gameplay/block.h"

void BlockSetPreview::OnEnabled() {
    int set = blockSet;
    if (set < 0) {
        const GameManager* gm = GameManager::instance();
        set = gm ? gm->selectedBlocks() : 0;
    }
    // Sets count from 0 but the resource names from 1, so set 0 loads blocks_1.
    std::vector<const engine::Sprite*> sprites = engine::Resources::LoadAll("blocks_" + std::to_string(set + 1));
    // A set with too few pictures shows the first one, as the game does.
    if (sprites.size() < static_cast<std::size_t>(Block::kFamilies) && set != 0)
        sprites = engine::Resources::LoadAll("blocks_1");
    for (std::size_t i = 0; i < cells.size() && i < families.size(); ++i) {
        engine::Image* img = cells[i].get();
        // A negative family becomes a huge index here and fails the bounds test, leaving the
        // cell's picture alone.
        const auto family = static_cast<std::size_t>(families[i]);
        if (img && family < sprites.size()) img->sprite = sprites[family];
    }
}
