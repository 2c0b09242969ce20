/*
 * Arranges shop tiles in a grid of equal slots. ShopItemsCell::Init derives the column count,
 * sizes its own rectangle, computes the slot centres and then hands each tile the next free slot,
 * row by row. A tile places itself through FitInSlot and claims the slots it covers through
 * SetDirtyNextSlots, which is how later tiles know to skip them. The grid is indexed by column
 * first, then row.
 */
#include "menus/ShopItemsCell.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/ShopItemContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/LayoutGroup.h"

namespace Marvane::Contexts {

using Engine::Vector2;

// The gaps inside a tile count as part of it: two cells of 100 with spacing 10 make 210.
Vector2 ShopItemForm::SizeFor(int x, int y, Vector2 cellSize, float spacing) {
    return {cellSize.x * x + spacing * (x - 1), cellSize.y * y + spacing * (y - 1)};
}

// Moves from the centre of the first slot to the centre of the whole tile: two cells of 100 with
// spacing 10 give (200 + 10 - 100) / 2 = 55. Down is negative because y grows upwards.
Vector2 ShopItemForm::OffsetFor(int x, int y, Vector2 cellSize, float spacing) {
    float right = x > 1 ? (cellSize.x * x + spacing - cellSize.x) / 2 : 0;
    float down = y > 1 ? (cellSize.y * y + spacing - cellSize.y) / 2 : 0;
    return {right, -down};
}

Engine::RectTransform* ShopItemForm::Rect() {
    if (!rt) rt = dynamic_cast<Engine::RectTransform*>(transform());
    return rt.Get();
}

void ShopItemForm::FitInSlot(Vector2 position, Vector2 cellSize, float spacing) {
    if (Engine::RectTransform* rect = Rect()) {
        rect->sizeDelta = SizeFor(X(), Y(), cellSize, spacing);
        rect->anchoredPosition = position;
    }
}

// A one-slot tile has nothing more to claim, as ShopItemsCell::Init marks the starting slot
// itself.
bool ShopItemForm::SetDirtyNextSlots(int, int, SlotGrid&) { return true; }

// Runs from the far corner back to the start. Init passes a start inside a rectangular grid, so a
// tile that sticks out fails on its first slot, before any is marked: two columns from column 2 of
// 3 would need column 3.
bool ShopItemForm::MarkSlots(int x, int y, int width, int height, SlotGrid& grid) {
    for (int i = width - 1; i >= 0; --i) {
        for (int j = height - 1; j >= 0; --j) {
            int column = x + i;
            int row = y + j;
            // The column is tested before grid[column] is read for the row limit.
            if (column < 0 || row < 0 || column >= static_cast<int>(grid.size()) ||
                row >= static_cast<int>(grid[column].size())) {
                const ShopItemContext* context = GetShopItemContext();
                std::string id = context && context->ShopItemData().CatalogItem
                                     ? context->ShopItemData().CatalogItem->ItemId
                                     : std::string();
                Engine::Debug::LogError("Item " + id + " is incorrectly seted");
                Engine::Object::Destroy(gameObject());
                return false;
            }
            grid[column][row].shopItem = this;
            grid[column][row].taken = true;
        }
    }
    return true;
}

void SmallShopItemForm::FitInSlot(Vector2 position, Vector2 cellSize, float spacing) {
    ShopItemForm::FitInSlot(position, cellSize, spacing);
}

bool SmallShopItemForm::SetDirtyNextSlots(int, int, SlotGrid&) { return true; }

// Shifts to the right only, since this form claims X() columns in a single row.
void MiddleShopItemForm::FitInSlot(Vector2 position, Vector2 cellSize, float spacing) {
    ShopItemForm::FitInSlot(position + Vector2{OffsetFor(X(), 1, cellSize, spacing).x, 0}, cellSize, spacing);
}

bool MiddleShopItemForm::SetDirtyNextSlots(int x, int y, SlotGrid& grid) { return MarkSlots(x, y, X(), 1, grid); }

void BigShopItemForm::FitInSlot(Vector2 position, Vector2 cellSize, float spacing) {
    ShopItemForm::FitInSlot(position + OffsetFor(X(), Y(), cellSize, spacing), cellSize, spacing);
}

bool BigShopItemForm::SetDirtyNextSlots(int x, int y, SlotGrid& grid) { return MarkSlots(x, y, X(), Y(), grid); }

void ShopItemsCell::Init(const std::vector<ShopItemForm*>& tiles, float newSpacing, float cellHeight, int) {
    cellSize.y = cellHeight;
    spacing = newSpacing;
    int rows = std::max(_height, 1);
    // Rounds up: 5 tiles in 2 rows give (5 + 2 - 1) / 2 = 3 columns. Each tile counts once,
    // whatever its size.
    int byTiles = static_cast<int>((tiles.size() + static_cast<std::size_t>(rows) - 1) / static_cast<std::size_t>(rows));
    _width = std::max(byTiles, _minWidth);

    float width = spacing + (cellSize.x + spacing) * static_cast<float>(_width);
    float height = spacing + (cellSize.y + spacing) * static_cast<float>(rows);
    _fieldSize = {width, height};
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform())) rect->sizeDelta = _fieldSize;
    auto* layout = gameObject()->GetComponent<Engine::UI::LayoutElement>();
    if (layout == nullptr) layout = gameObject()->AddComponent<Engine::UI::LayoutElement>();
    layout->preferredWidth = width;
    layout->preferredHeight = height;

    // Fresh slots replace the old ones, so marks from an earlier Init do not block this one.
    _slots.assign(static_cast<std::size_t>(_width), std::vector<Slot>(static_cast<std::size_t>(rows)));
    for (int c = 0; c < _width; ++c) {
        for (int r = 0; r < rows; ++r) {
            // Positions are relative to the centre of the field. With cells of 100, spacing 10 and
            // 3 columns the width is 340 and the columns stand at -110, 0 and 110.
            _slots[c][r].pos = {spacing + cellSize.x / 2 - width / 2 + (cellSize.x + spacing) * c,
                                height / 2 - cellSize.y / 2 - spacing - (cellSize.y + spacing) * r};
        }
    }

    _placed.clear();
    std::size_t next = 0;
    for (int r = 0; r < rows && next < tiles.size(); ++r) {
        for (int c = 0; c < _width && next < tiles.size(); ++c) {
            // A taken slot is skipped without using up a tile, whereas a null tile uses up its
            // slot and leaves a gap.
            if (!_slots[c][r].IsEmpty()) continue;
            ShopItemForm* form = tiles[next++];
            if (form == nullptr) continue;
            // Parented first, because the anchored position set by FitInSlot is relative to the
            // parent.
            form->transform()->SetParent(transform(), false);
            form->FitInSlot(_slots[c][r].pos, cellSize, spacing);
            bool fits = form->SetDirtyNextSlots(c, r, _slots);
            // The slot it started on stays taken, also when the form was removed.
            _slots[c][r].shopItem = form;
            _slots[c][r].taken = true;
            _placed.emplace_back(form);
            // A tile that did not fit has already been destroyed by MarkSlots, so only a fitting
            // one is filled from the data it was handed.
            if (fits) {
                if (ShopItemContext* context = form->GetShopItemContext()) context->Init();
            }
        }
    }
}

}  // namespace Marvane::Contexts
