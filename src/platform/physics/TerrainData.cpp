/*
 * Stores a terrain's heights and texture weights as flat arrays, replacing either one only after
 * its size has been checked and its values forced into 0..1.
 */
#include "platform/physics/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace Engine {

bool TerrainData::SetHeights(int resolution, std::vector<float> heights) {
    // Widening to size_t before multiplying keeps a large resolution from overflowing int and
    // matching a wrong count.
    if (resolution < 2 || heights.size() != static_cast<std::size_t>(resolution) * resolution) {
        Debug::LogError("TerrainData: " + std::to_string(heights.size()) + " heights do not fill a grid of " +
                        std::to_string(resolution) + " x " + std::to_string(resolution) + "; heights unchanged.");
        return false;
    }
    // std::clamp would let a NaN through, so non-finite heights become 0 first.
    for (float& h : heights) h = std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f;
    _resolution = resolution;
    _heights = std::move(heights);
    return true;
}

float TerrainData::GetHeight(int x, int z) const {
    x = std::clamp(x, 0, _resolution - 1);
    z = std::clamp(z, 0, _resolution - 1);
    // Rows run along z: with resolution 5, sample (x 2, z 3) is at index 17.
    return _heights[static_cast<std::size_t>(z) * _resolution + x];
}

bool TerrainData::SetAlphamaps(int width, int height, int layers, std::vector<float> weights) {
    if (width < 1 || height < 1 || layers < 1 ||
        weights.size() != static_cast<std::size_t>(width) * height * layers) {
        Debug::LogError("TerrainData: " + std::to_string(weights.size()) + " weights do not fill an alphamap of " +
                        std::to_string(width) + " x " + std::to_string(height) + " x " + std::to_string(layers) +
                        "; alphamap unchanged.");
        return false;
    }
    for (float& w : weights) w = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
    _alphamap.columns = width;
    _alphamap.rows = height;
    _alphamap.layers = layers;
    _alphamap.weights = std::move(weights);
    return true;
}

TerrainAlphamap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    TerrainAlphamap out;
    x = std::clamp(x, 0, _alphamap.columns);
    y = std::clamp(y, 0, _alphamap.rows);
    // The start is clipped first, so the space left cannot be negative: on a map 4 columns wide, x
    // = 3 with width 5 yields 1 column, and x = 9 yields none.
    width = std::clamp(width, 0, _alphamap.columns - x);
    height = std::clamp(height, 0, _alphamap.rows - y);
    out.rows = height;
    out.columns = width;
    out.layers = _alphamap.layers;
    out.weights.reserve(static_cast<std::size_t>(width) * height * out.layers);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (int l = 0; l < out.layers; ++l) out.weights.push_back(_alphamap.At(y + r, x + c, l));
    return out;
}

}  // namespace Engine
