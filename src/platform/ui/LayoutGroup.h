#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace Engine::UI {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Per-child layout wishes; -1 leaves a size unset (the child's current size is used).
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    bool WantsUpdate() const override { return false; }
};

// Places the active children of its rectangle (those not ignoring layout). A group lays out
// again after the frame's updates when it was enabled, marked dirty, or when its children or
// its own size changed; moving a child by hand does not undo itself until then. Children are
// anchored to the group's top-left corner.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void SetLayoutDirty() { _dirty = true; }
    // Lays out now.
    virtual void Rebuild() = 0;

    void OnEnable() override { _dirty = true; }
    void LateUpdate() override;

protected:
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    std::vector<RectTransform*> LayoutChildren() const;
    // Puts a child's rectangle with its top-left corner at (x, y) below the group's top-left,
    // with the given size.
    static void Place(RectTransform* child, float x, float y, Vector2 size);
    static float AlignmentX(TextAnchor a);  // 0, 0.5 or 1
    static float AlignmentY(TextAnchor a);  // 0 top, 0.5 middle, 1 bottom

private:
    std::uint64_t Signature() const;
    bool _dirty = true;
    std::uint64_t _signature = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

protected:
    void Layout(int axis);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Rebuild() override { Layout(0); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Rebuild() override { Layout(1); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Rebuild() override;
};

class LayoutRebuilder {
public:
    // Lays out every enabled group in the subtree of `rect` now, outer groups first.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

// Sizes its rectangle to an aspect ratio (width / height).
class AspectRatioFitter : public Component {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return _mode; }
    void SetAspectMode(AspectMode mode) {
        _mode = mode;
        Apply();
    }
    float aspectRatio() const { return _ratio; }
    void SetAspectRatio(float ratio) {
        _ratio = ratio;
        Apply();
    }
    // Sizes the rectangle now (also done after every frame's updates).
    void Apply();

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    AspectMode _mode = AspectMode::None;
    float _ratio = 1;
};

}  // namespace Engine::UI
