#pragma once

#include "platform/ui/Graphic.h"

namespace Extensions {

class ImageExtensions {
public:
    // Keeps the colour, replaces its alpha.
    static void SetAlpha(Engine::UI::Graphic* image, float alpha) {
        if (image) image->color.a = alpha;
    }
};

}  // namespace Extensions
