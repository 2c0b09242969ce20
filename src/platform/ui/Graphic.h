#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {

class Canvas;

// Anything drawn on a canvas. Enabled graphics on active objects with `raycastTarget` are what
// pointer hit tests find.
class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    // The nearest enabled canvas at or above this object; none outside a canvas.
    Canvas* canvas() const;
    // Colour alpha times the canvas groups above.
    float VisibleAlpha() const;

    bool WantsUpdate() const override { return false; }

    // Every live graphic (for hit testing).
    static const std::vector<Graphic*>& All();

private:
    std::size_t _registryIndex = 0;
};

// A picture: a sprite, tinted by `color`; a filled image shows `fillAmount` (0..1) of it.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool preserveAspect = false;

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float value);

private:
    float _fillAmount = 1;
};

// A texture shown as it is (render textures of the 3D previews). `texture` is its id.
class RawImage : public Graphic {
public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};
};

}  // namespace Engine::UI
