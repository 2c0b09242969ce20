/*
 * Arranges child rectangles in a row, a column or a grid, and fits single rectangles to an aspect
 * ratio. LateUpdate compares a hash of the group's size and children with the stored one and calls
 * Rebuild when they differ or the group is dirty. Rebuild takes its children from LayoutChildren,
 * computes positions measured down from the top-left corner and hands them to Place, which turns
 * them into anchors, size and pivot position. LayoutRebuilder calls Rebuild directly through a
 * subtree, leaving the dirty flag and hash as they were.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/GameObject.h"

namespace Engine::UI {

namespace {
// Multiplying after each xor makes the result depend on order, so swapping two siblings changes
// the signature.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }
// Takes the exact bit pattern, so even the smallest change of a size counts as a change. The
// memcpy avoids reading a float through an integer pointer, which the language does not allow.
std::uint64_t Bits(float f) {
    std::uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->Children()) {
        auto* r = dynamic_cast<RectTransform*>(t);
        if (!r || !r->gameObject()->activeSelf()) continue;
        // A disabled LayoutElement has no say: its ignoreLayout is disregarded and the child is
        // laid out.
        if (auto* e = r->gameObject()->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

// Covers the group's own size and the identity, order and sizeDelta of its children. Padding,
// spacing, alignment and preferred sizes are not part of it, so after changing those alone a
// caller needs SetLayoutDirty. Child positions are left out too, which is why moving a child does
// not trigger a layout.
std::uint64_t LayoutGroup::Signature() const {
    std::uint64_t h = 1469598103934665603ull;
    if (auto* r = rectTransform()) {
        Rect own = r->rect();
        h = Mix(Mix(h, Bits(own.width)), Bits(own.height));
    }
    for (RectTransform* c : LayoutChildren()) {
        h = Mix(h, static_cast<std::uint64_t>(c->GetInstanceID()));
        h = Mix(Mix(h, Bits(c->sizeDelta.x)), Bits(c->sizeDelta.y));
    }
    return h;
}

void LayoutGroup::LateUpdate() {
    std::uint64_t signature = Signature();
    if (!_dirty && signature == _signature) return;
    Rebuild();
    _dirty = false;
    // Hashed again because Rebuild may have resized the children; keeping the earlier hash would
    // cause another layout on the next frame.
    _signature = Signature();
}

// With both anchors on the same point, sizeDelta is the full size. The anchored position locates
// the pivot with y pointing up, hence the minus sign: a 100 by 40 child at (10, 20) with a central
// pivot gets (60, -40).
void LayoutGroup::Place(RectTransform* child, float x, float y, Vector2 size) {
    child->anchorMin = child->anchorMax = {0, 1};
    child->sizeDelta = size;
    child->anchoredPosition = {x + size.x * child->pivot.x, -(y + size.y * (1 - child->pivot.y))};
    child->SyncLayout();
}

float LayoutGroup::AlignmentX(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return 0;
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
        default: return 1;
    }
}

float LayoutGroup::AlignmentY(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return 0;
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
        default: return 1;
    }
}

// Axis 0 lays out a row and axis 1 a column; sizes, expansion and alignment are then handled
// separately along that axis and across it.
void HorizontalOrVerticalLayoutGroup::Layout(int axis) {
    RectTransform* own = rectTransform();
    if (!own) return;
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    Rect r = own->rect();
    const float available[2] = {r.width - static_cast<float>(padding.horizontal()),
                                r.height - static_cast<float>(padding.vertical())};
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const int across = 1 - axis;

    // A controlled child takes its layout element's preferred size (0 without one); an
    // uncontrolled child keeps its own size.
    auto preferred = [&](RectTransform* c, int a) {
        if (!control[a]) {
            Vector2 current = c->rect().Size();
            return a == 0 ? current.x : current.y;
        }
        float size = 0;
        if (auto* e = c->gameObject()->GetComponent<LayoutElement>(); e && e->enabled()) {
            float p = a == 0 ? e->preferredWidth : e->preferredHeight;
            if (p >= 0) size = p;
        }
        return size;
    };

    std::vector<float> sizes;
    float total = 0;
    for (RectTransform* c : children) {
        sizes.push_back(preferred(c, axis));
        total += sizes.back();
    }
    const float n = static_cast<float>(children.size());
    if (!children.empty()) total += spacing * (n - 1);
    // Never negative: children that do not fit start at the padding and run past the far edge
    // instead of being shrunk.
    float extra = std::max(0.0f, available[axis] - total);
    float slotExtra = 0;
    // Spare room is shared equally. With 400 available and two children of 100 without spacing,
    // extra is 200: controlled children grow to 200 each, while uncontrolled ones keep 100 and get
    // slots 100 longer. It is then zeroed, because nothing remains to shift the whole block by.
    if (expand[axis] && !children.empty()) {
        if (control[axis])
            for (float& s : sizes) s += extra / n;
        else
            slotExtra = extra / n;
        extra = 0;
    }
    const float align[2] = {AlignmentX(childAlignment), AlignmentY(childAlignment)};
    float pos = (axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top)) + extra * align[axis];
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        float alongSize = sizes[i];
        float acrossSize = preferred(c, across);
        // Stretching across needs the control flag as well; an uncontrolled child keeps its size
        // and is only aligned.
        if (control[across] && expand[across]) acrossSize = available[across];
        float acrossPos = (across == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top)) +
                          (available[across] - acrossSize) * align[across];
        // Aligns a child inside its longer slot: with 100 spare and centre alignment it sits 50
        // into the slot.
        float slotOffset = slotExtra * align[axis];
        Vector2 size = axis == 0 ? Vector2{alongSize, acrossSize} : Vector2{acrossSize, alongSize};
        if (axis == 0)
            Place(c, pos + slotOffset, acrossPos, size);
        else
            Place(c, acrossPos, pos + slotOffset, size);
        pos += alongSize + slotExtra + spacing;
    }
}

// Fills the grid row by row in child order, and every cell gets cellSize whatever size the child
// had.
void GridLayoutGroup::Rebuild() {
    RectTransform* own = rectTransform();
    if (!own) return;
    auto children = LayoutChildren();
    Rect r = own->rect();
    float width = r.width - static_cast<float>(padding.horizontal());
    float height = r.height - static_cast<float>(padding.vertical());
    int count = static_cast<int>(children.size());
    int columns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        int rows = std::max(1, constraintCount);
        // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2)
        // / 3 = 3 columns.
        columns = std::max(1, (count + rows - 1) / rows);
    } else if (cellSize.x + spacing.x > 0) {
        // One extra spacing is added because n cells have only n - 1 gaps: a width of 320 with
        // cells of 100 and spacing of 10 gives 330 / 110 = 3. The small addend keeps rounding
        // error from losing a column that fits exactly. The condition above rules out division by
        // zero and leaves one column in that case.
        columns = std::max(1, static_cast<int>(std::floor((width + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
    }
    // Alignment uses only the columns that are occupied, so two children in a five-column grid are
    // centred as a block of two.
    int usedColumns = std::min(columns, std::max(1, count));
    int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    float blockW = static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x;
    float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    float startX = static_cast<float>(padding.left) + (width - blockW) * AlignmentX(childAlignment);
    float startY = static_cast<float>(padding.top) + (height - blockH) * AlignmentY(childAlignment);
    for (int i = 0; i < count; ++i) {
        int col = i % columns, row = i / columns;
        Place(children[static_cast<std::size_t>(i)], startX + static_cast<float>(col) * (cellSize.x + spacing.x),
              startY + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    // Depth-first from the top: a group sizes its children before their own groups lay out.
    std::vector<Transform*> stack{rect};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (auto* g : t->gameObject()->GetComponents<LayoutGroup>())
            if (g->enabled() && g->gameObject()->activeInHierarchy()) g->Rebuild();
        const auto& children = t->Children();
        // Pushed in reverse so that the stack hands the children back in sibling order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

void AspectRatioFitter::Apply() {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    // A ratio of zero or less leaves the rectangle alone, which also keeps the divisions below
    // from dividing by zero.
    if (!rect || _mode == AspectMode::None || _ratio <= 0 || !enabled()) return;
    Rect r = rect->rect();
    switch (_mode) {
        case AspectMode::None: break;
        case AspectMode::WidthControlsHeight: rect->SetSizeWithCurrentAnchors(1, r.width / _ratio); break;
        case AspectMode::HeightControlsWidth: rect->SetSizeWithCurrentAnchors(0, r.height * _ratio); break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            Vector2 parent = rect->ParentSize();
            // Tries the parent's full width first and switches to its full height if that
            // overflows (fit) or falls short (envelope). For a 200 by 100 parent and ratio 1 the
            // first try is 200 by 200: fitting changes it to 100 by 100, enveloping keeps it.
            Vector2 size{parent.x, parent.x / _ratio};
            bool fit = _mode == AspectMode::FitInParent;
            if ((fit && size.y > parent.y) || (!fit && size.y < parent.y)) size = {parent.y * _ratio, parent.y};
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            rect->anchoredPosition = {0, 0};
            // With anchors stretched over the parent, sizeDelta is the difference from the
            // parent's size: 100 by 100 in a 200 by 100 parent is stored as (-100, 0).
            rect->sizeDelta = size - parent;
            break;
        }
    }
    rect->SyncLayout();
}

}  // namespace Engine::UI
