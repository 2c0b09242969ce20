/*
 * Builds a few unit-sized meshes from computed or listed corners and attaches them to game
 * objects. Each public shape getter makes its mesh on the first call and keeps it in a
 * function-local static, so later calls return the same object and an edit to it would show
 * everywhere it is used. Shape and AddModel leave the mesh as it is and put the size into the
 * object's local scale.
 */
#include "platform/physics/MeshShapes.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {

// A convex solid from its eight corners: 0..3 the bottom (y low) and 4..7 the top, each ring in
// the order left-back, left-front, right-front, right-back.
std::shared_ptr<Mesh> Hexahedron(const Vector3 (&corners)[8]) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices.assign(std::begin(corners), std::end(corners));
    mesh->triangles = {
        0, 2, 1, 0, 3, 2,  // bottom
        4, 5, 6, 4, 6, 7,  // top
        0, 1, 5, 0, 5, 4,  // left
        3, 7, 6, 3, 6, 2,  // right
        1, 2, 6, 1, 6, 5,  // front
        0, 4, 7, 0, 7, 3,  // back
    };
    // The six faces share the eight vertices, so each normal is a blend of the faces meeting at
    // that corner, not a flat face normal.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Rim vertices come in pairs, bottom at 2 * i and top at 2 * i + 1, followed by the two cap
// centres. With 16 segments the rim takes indices 0 to 31 and the centres 32 and 33.
std::shared_ptr<Mesh> MakeCylinder(int segments) {
    auto mesh = std::make_shared<Mesh>();
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float x = 0.5f * std::sin(a), z = 0.5f * std::cos(a);
        mesh->vertices.push_back({x, -0.5f, z});
        mesh->vertices.push_back({x, 0.5f, z});
    }
    // Taken before the centres are appended, so it is the index of the bottom one; the top one is
    // bottom + 1.
    const int bottom = static_cast<int>(mesh->vertices.size());
    mesh->vertices.push_back({0, -0.5f, 0});
    mesh->vertices.push_back({0, 0.5f, 0});
    for (int i = 0; i < segments; ++i) {
        // Wraps the last segment back to vertex pair 0, which closes the side without duplicate
        // vertices.
        const int j = (i + 1) % segments;
        const int b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * j, t1 = 2 * j + 1;
        mesh->triangles.insert(mesh->triangles.end(), {b0, t0, t1, b0, t1, b1});
        mesh->triangles.insert(mesh->triangles.end(), {bottom, b0, b1});
        mesh->triangles.insert(mesh->triangles.end(), {bottom + 1, t1, t0});
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Lays out rings + 1 rows of `segments` vertices from the top pole down, so vertex s of row r is
// at r * segments + s. MakeSphere(8, 12) gives 9 rows, 108 vertices.
std::shared_ptr<Mesh> MakeSphere(int rings, int segments) {
    auto mesh = std::make_shared<Mesh>();
    constexpr float kPi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        const float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            mesh->vertices.push_back(
                {0.5f * std::sin(polar) * std::sin(a), 0.5f * std::cos(polar), 0.5f * std::sin(polar) * std::cos(a)});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int n = (s + 1) % segments;
            // a and b lie on the upper row, c and d below them. The pole rows collapse to a point,
            // so one triangle of each quad there has practically no area and adds next to nothing
            // to the normals.
            const int a = r * segments + s, b = r * segments + n, c = (r + 1) * segments + s, d = (r + 1) * segments + n;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, d, a, d, c});
        }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshShapes::Box() {
    static const std::shared_ptr<Mesh> box = Hexahedron({{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                                         {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f},
                                                         {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}});
    return box;
}

std::shared_ptr<Mesh> MeshShapes::Cylinder() {
    static const std::shared_ptr<Mesh> cylinder = MakeCylinder(16);
    return cylinder;
}

std::shared_ptr<Mesh> MeshShapes::Sphere() {
    static const std::shared_ptr<Mesh> sphere = MakeSphere(8, 12);
    return sphere;
}

std::shared_ptr<Mesh> MeshShapes::KartBody() {
    // The top edge drops from y 0.5 near the back to -0.1 at the front, which makes the slope.
    static const std::shared_ptr<Mesh> body = Hexahedron({{-0.5f, -0.5f, -0.5f}, {-0.45f, -0.5f, 0.5f}, {0.45f, -0.5f, 0.5f},
                                                          {0.5f, -0.5f, -0.5f}, {-0.45f, 0.5f, -0.45f}, {-0.4f, -0.1f, 0.5f},
                                                          {0.4f, -0.1f, 0.5f}, {0.45f, 0.5f, -0.45f}});
    return body;
}

// Reuses the components the model already has, so an existing renderer keeps its colour and only
// the mesh and scale change.
void MeshShapes::Shape(GameObject& model, const std::shared_ptr<Mesh>& mesh, Vector3 size) {
    model.transform()->SetLocalScale(size);
    auto* filter = model.GetComponent<MeshFilter>();
    if (!filter) filter = model.AddComponent<MeshFilter>();
    filter->sharedMesh = mesh;
    if (!model.GetComponent<MeshRenderer>()) model.AddComponent<MeshRenderer>();
}

GameObject* MeshShapes::AddModel(Transform* parent, const std::shared_ptr<Mesh>& mesh, Vector3 size, Color color,
                                 Vector3 offset) {
    GameObject* model = GameObject::Create("Model", parent);
    // The layer is copied once, here; without a parent the model keeps the layer it was created
    // with.
    if (parent) model->SetLayer(parent->gameObject()->layer());
    model->transform()->SetLocalPosition(offset);
    model->transform()->SetLocalScale(size);
    model->AddComponent<MeshFilter>()->sharedMesh = mesh;
    model->AddComponent<MeshRenderer>()->materialColor = color;
    return model;
}

}  // namespace Engine
