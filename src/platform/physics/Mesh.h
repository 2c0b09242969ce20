#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

// A triangle mesh held in memory: what mesh colliders are built from and what runtime-made
// geometry (tyre marks) is written into. No renderer reads it in a headless build.
class Mesh {
public:
    std::vector<Vector3> vertices;
    // Three vertex indices per triangle.
    std::vector<int> triangles;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    Bounds bounds;

    void Clear();
    void RecalculateBounds();
    // Area-weighted vertex normals of the triangles (zero for unused vertices).
    void RecalculateNormals();
    // Tangents along the uv's u direction, w = handedness; needs normals and uvs.
    void RecalculateTangents();
};

}  // namespace Engine
