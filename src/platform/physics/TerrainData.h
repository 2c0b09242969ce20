#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

// Texture-layer weights of a terrain region: rows run along z, columns along x.
struct TerrainAlphamap {
    int rows = 0;
    int columns = 0;
    int layers = 0;
    std::vector<float> weights;  // rows * columns * layers, row-major, layer fastest

    float At(int row, int column, int layer) const {
        return weights[(static_cast<std::size_t>(row) * columns + column) * layers + layer];
    }
    bool Empty() const { return rows == 0 || columns == 0 || layers == 0; }
};

// The data of a terrain: a square height grid scaled to `size` and a texture-layer weight map.
class TerrainData {
public:
    // Extent of the terrain: x and z in scene units, y the height that a height of 1 reaches.
    Vector3 size{100, 10, 100};

    // Samples per side of the height grid (at least 2).
    int heightmapResolution() const { return _resolution; }
    // Heights in 0..1, `resolution` x `resolution` values, row (z) major. Bad sizes are logged
    // and leave the data unchanged.
    bool SetHeights(int resolution, std::vector<float> heights);
    const std::vector<float>& heights() const { return _heights; }
    // Height in 0..1 of grid sample (x, z), clamped to the grid.
    float GetHeight(int x, int z) const;

    int alphamapWidth() const { return _alphamap.columns; }   // along x
    int alphamapHeight() const { return _alphamap.rows; }     // along z
    int alphamapLayers() const { return _alphamap.layers; }
    // Weights for width (x) x height (z) x layers; bad sizes are logged and ignored.
    bool SetAlphamaps(int width, int height, int layers, std::vector<float> weights);
    // The weights of the region starting at column x, row y, `width` columns by `height` rows
    // (clipped to the map).
    TerrainAlphamap GetAlphamaps(int x, int y, int width, int height) const;

private:
    int _resolution = 2;
    std::vector<float> _heights = std::vector<float>(4, 0.0f);
    TerrainAlphamap _alphamap;
};

}  // namespace Engine
