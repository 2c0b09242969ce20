/*
 * Derives a mesh's bounds, normals and tangents from its vertex and index arrays. Each Recalculate
 * method overwrites its own result and nothing refreshes it later, so they have to be called again
 * after the geometry changes. Tangents are built against the normals, so RecalculateNormals goes
 * first.
 */
#include "platform/physics/Mesh.h"

namespace Engine {

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
    colors.clear();
    normals.clear();
    tangents.clear();
    bounds = Bounds{};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

namespace {
// Run before a triangle's indices are used, so one with a negative or too large index is skipped
// rather than read out of bounds.
bool ValidTriangle(const std::vector<int>& t, std::size_t i, std::size_t count) {
    for (std::size_t k = 0; k < 3; ++k)
        if (t[i + k] < 0 || static_cast<std::size_t>(t[i + k]) >= count) return false;
    return true;
}
}  // namespace

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (!ValidTriangle(triangles, i, vertices.size())) continue;
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Clockwise triangles face the viewer in a left-handed frame.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalized: its length is twice the triangle's area, which
        // gives the area weighting.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.Normalized();
}

void Mesh::RecalculateTangents() {
    tangents.assign(vertices.size(), Vector4{});
    // Missing or mismatched inputs leave every tangent zero.
    if (uv.size() != vertices.size() || normals.size() != vertices.size()) return;
    std::vector<Vector3> tan(vertices.size()), bitan(vertices.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (!ValidTriangle(triangles, i, vertices.size())) continue;
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        Vector3 e1 = vertices[b] - vertices[a], e2 = vertices[c] - vertices[a];
        Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
        float det = d1.x * d2.y - d2.x * d1.y;
        // Triangles whose uvs span no area have no u direction, and dividing by det would blow up.
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
        Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
        for (int v : {a, b, c}) {
            tan[v] += t;
            bitan[v] += bt;
        }
    }
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        Vector3 n = normals[v];
        // Removes the part of the tangent along the normal, so the two end up perpendicular.
        Vector3 t = (tan[v] - n * Vector3::Dot(n, tan[v])).Normalized();
        float w = Vector3::Dot(Vector3::Cross(n, t), bitan[v]) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = Vector4{t.x, t.y, t.z, w};
    }
}

}  // namespace Engine
