#pragma once

#include <vector>

#include "menus/ShopItemContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class LayoutElement;
}

namespace Marvane::Contexts {

class ShopItemForm;

// One slot of a section's grid: its centre relative to the grid's centre and the tile form placed
// on it (or on a slot before it that spans it).
struct Slot {
    Engine::Vector2 pos;
    Engine::Ref<ShopItemForm> shopItem;
    // Taken counts even when the form that took it has gone since.
    bool taken = false;
    bool IsEmpty() const { return !taken; }
};
// Indexed by column, then row.
using SlotGrid = std::vector<std::vector<Slot>>;

// The component that carries one tile in a grid: how many slots it spans and its view model.
class ShopItemForm : public Engine::Component {
public:
    Engine::Ref<ShopItemContext> shopItemContext;
    int xNumberSlotsCount = 1;
    int yNumberSlotsCount = 1;

    ShopItemContext* GetShopItemContext() const { return shopItemContext.Get(); }
    int X() const { return xNumberSlotsCount; }
    int Y() const { return yNumberSlotsCount; }

    // Takes its size from the cell size and places its centre for the slot at `position`.
    virtual void FitInSlot(Engine::Vector2 position, Engine::Vector2 cellSize, float spacing);
    // Marks the slots it spans from (x, y) as taken. A slot outside the grid logs an error and
    // removes the tile; false then.
    virtual bool SetDirtyNextSlots(int x, int y, SlotGrid& grid);

    bool WantsUpdate() const override { return false; }

    // The size a form of x by y slots takes, and how far its centre lies from its first slot's.
    static Engine::Vector2 SizeFor(int x, int y, Engine::Vector2 cellSize, float spacing);
    static Engine::Vector2 OffsetFor(int x, int y, Engine::Vector2 cellSize, float spacing);

protected:
    Engine::RectTransform* Rect();
    // Marks (x + i, y + j) for i from width − 1 and j from height − 1 down to 0.
    bool MarkSlots(int x, int y, int width, int height, SlotGrid& grid);
    Engine::Ref<Engine::RectTransform> rt;
};

// One slot.
class SmallShopItemForm : public ShopItemForm {
public:
    void FitInSlot(Engine::Vector2 position, Engine::Vector2 cellSize, float spacing) override;
    bool SetDirtyNextSlots(int x, int y, SlotGrid& grid) override;
};

// X slots in one row.
class MiddleShopItemForm : public ShopItemForm {
public:
    MiddleShopItemForm() { xNumberSlotsCount = 2; }
    void FitInSlot(Engine::Vector2 position, Engine::Vector2 cellSize, float spacing) override;
    bool SetDirtyNextSlots(int x, int y, SlotGrid& grid) override;
};

// X by Y slots.
class BigShopItemForm : public ShopItemForm {
public:
    BigShopItemForm() {
        xNumberSlotsCount = 2;
        yNumberSlotsCount = 2;
    }
    void FitInSlot(Engine::Vector2 position, Engine::Vector2 cellSize, float spacing) override;
    bool SetDirtyNextSlots(int x, int y, SlotGrid& grid) override;
};

// The grid of a section: two rows of slots, as many columns as the tiles need (at least two), the
// tiles packed from the top-left, row by row.
class ShopItemsCell : public Engine::Component {
public:
    Engine::Vector2 cellSize{299, 342};
    float spacing = 50;
    int _minWidth = 2;
    int _height = 2;

    // `rows` is not read: the grid has `_height` rows.
    void Init(const std::vector<ShopItemForm*>& tiles, float spacing, float cellHeight, int rows);

    int Width() const { return _width; }
    const SlotGrid& Slots() const { return _slots; }
    Engine::Vector2 FieldSize() const { return _fieldSize; }
    // The tiles placed, in placing order (removed ones included).
    const std::vector<Engine::Ref<ShopItemForm>>& Placed() const { return _placed; }

    bool WantsUpdate() const override { return false; }

private:
    int _width = 0;
    SlotGrid _slots;
    Engine::Vector2 _fieldSize;
    std::vector<Engine::Ref<ShopItemForm>> _placed;
};

}  // namespace Marvane::Contexts
