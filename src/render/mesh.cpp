/*
 * Builds the primitives as plain triangle lists in which all three vertices of a triangle carry
 * its face normal, for a faceted look. The shape builders end in tri, which takes that normal from
 * the order of the corners, so winding decides which way a face is lit. MeshLibrary builds every
 * mesh and outline once, up front. share_vertices turns such a list into an indexed mesh that
 * still yields one normal per triangle.
 */
#include "render/mesh.hpp"

#include <array>
#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

void tri(std::vector<Vertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has a zero cross product; dividing by its length would give NaN, so
    // it gets the up normal.
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

// Expects a flat face with its corners counter-clockwise from outside; the cut runs from a to c
// and both halves keep that turn.
void quad(std::vector<Vertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    tri(out, a, b, c);
    tri(out, a, c, d);
}

void cube(std::vector<Vertex>& v) {
    const float h = 0.5f;
    // Counter-clockwise seen from outside.
    quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
    quad(v, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
    quad(v, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
    quad(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
    quad(v, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
    quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
}

glm::vec3 around(int i, int n, float r, float y) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    // The minus makes a rising i run counter-clockwise seen from above: with n = 8, i = 0 lies at
    // +x and i = 2 at -z. The windings in cylinder depend on it.
    return {r * std::cos(a), y, -r * std::sin(a)};
}

void cylinder(std::vector<Vertex>& v, float top_radius) {
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 b0 = around(i, n, 0.5f, -0.5f), b1 = around(i + 1, n, 0.5f, -0.5f);
        const glm::vec3 t0 = around(i, n, top_radius, 0.5f), t1 = around(i + 1, n, top_radius, 0.5f);
        if (top_radius > 0) {
            quad(v, b0, b1, t1, t0);
            tri(v, {0, 0.5f, 0}, t0, t1);
        } else {
            // With a zero top radius t0 and t1 coincide, so one triangle closes the side; a quad
            // and a top cap would add triangles without area.
            tri(v, b0, b1, t0);
        }
        tri(v, {0, -0.5f, 0}, b1, b0);
    }
}

void sphere(std::vector<Vertex>& v, bool subdivide) {
    // The golden ratio places the 12 corners of a regular icosahedron, which are then pulled in to
    // radius 0.5.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& q : p) q = glm::normalize(q) * 0.5f;
    const std::array<std::array<int, 3>, 20> faces{{{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                                                     {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                     {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                                                     {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}}};
    // One subdivision: 80 faces, still plainly faceted.
    auto mid = [&](glm::vec3 a, glm::vec3 b) { return glm::normalize(a + b) * 0.5f; };
    for (const auto& f : faces) {
        const glm::vec3 a = p[f[0]], b = p[f[1]], c = p[f[2]];
        if (!subdivide) {
            tri(v, a, b, c);
            continue;
        }
        // Edge midpoints are pushed out to the same radius, so the four smaller triangles follow
        // the sphere instead of lying flat in the old face.
        const glm::vec3 ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        tri(v, a, ab, ca);
        tri(v, b, bc, ab);
        tri(v, c, ca, bc);
        tri(v, ab, bc, ca);
    }
}

// The square a round shape is cut from: radius 1 round the origin, facing +y.
void round_square(std::vector<Vertex>& v) {
    quad(v, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1});
}

}  // namespace

std::vector<Vertex> build_primitive(Primitive p) {
    std::vector<Vertex> v;
    switch (p) {
        case Primitive::cube: cube(v); break;
        case Primitive::cylinder: cylinder(v, 0.5f); break;
        case Primitive::sphere: sphere(v, true); break;
        case Primitive::gem: sphere(v, false); break;
        case Primitive::cone: cylinder(v, 0.0f); break;
        case Primitive::quad: quad(v, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}); break;
        case Primitive::ring:
        case Primitive::disc: round_square(v); break;
        case Primitive::count: break;
    }
    return v;
}

// The hole's radius as a share of the outer radius; a negative value marks a shape that is not
// round, which build_outline tests for.
float round_inner(Primitive p) {
    if (p == Primitive::ring) return 0.8f;
    if (p == Primitive::disc) return 0.0f;
    return -1.0f;
}

std::vector<glm::vec3> build_outline(Primitive p) {
    std::vector<glm::vec3> out;
    if (round_inner(p) >= 0.0f) {
        const int n = 32;
        // The square's corners reach about 1.41 from the centre, so a round shape is outlined by
        // points on its circle of radius 1 instead.
        for (int i = 0; i < n; ++i) out.push_back(around(i, n, 1.0f, 0.0f));
        return out;
    }
    for (const Vertex& v : build_primitive(p)) out.push_back(v.position);
    return out;
}

// Relies on flat shading that reads a triangle's normal from its last index. For the quad
// primitive, a b c is stored as it is with c last; a c d is turned to c d a, since a is not yet
// claimed: 4 vertices instead of 6.
SharedMesh share_vertices(const std::vector<Vertex>& triangles) {
    SharedMesh out;
    // Per vertex, whether some triangle already takes its colour from it.
    std::vector<bool> provoking;
    auto find = [&](const glm::vec3& at, const glm::vec3* normal) -> int {
        for (std::size_t i = 0; i < out.vertices.size(); ++i) {
            if (out.vertices[i].position != at) continue;
            if (!normal) return static_cast<int>(i);
            // A vertex claimed by another normal is passed over, as reusing it would recolour the
            // earlier triangle.
            if (!provoking[i] || out.vertices[i].normal == *normal) return static_cast<int>(i);
        }
        return -1;
    };
    auto add = [&](const glm::vec3& at, const glm::vec3& normal) {
        out.vertices.push_back({at, normal});
        provoking.push_back(false);
        return static_cast<int>(out.vertices.size() - 1);
    };
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vertex* corner = &triangles[t];
        const glm::vec3 normal = corner[2].normal;
        // The turn whose last corner can be an existing vertex with this
        // normal (or one no triangle colours yet); else the triangle as it is.
        int turn = 0, last = -1;
        for (int r = 0; r < 3 && last < 0; ++r)
            if ((last = find(corner[(r + 2) % 3].position, &normal)) >= 0) turn = r;
        if (last < 0) last = add(corner[2].position, normal);
        out.vertices[static_cast<std::size_t>(last)].normal = normal;
        provoking[static_cast<std::size_t>(last)] = true;
        for (int k = 0; k < 2; ++k) {
            // The first two corners may reuse any vertex at that position, since their normals are
            // not read. Starting at `turn` only rotates the corners, so the winding stays.
            const glm::vec3& at = corner[(turn + k) % 3].position;
            int i = find(at, nullptr);
            if (i < 0) i = add(at, normal);
            out.indices.push_back(static_cast<std::uint16_t>(i));
        }
        out.indices.push_back(static_cast<std::uint16_t>(last));
    }
    return out;
}

MeshLibrary::MeshLibrary() {
    for (int i = 0; i < static_cast<int>(Primitive::count); ++i) {
        meshes_[i] = build_primitive(static_cast<Primitive>(i));
        outlines_[i] = build_outline(static_cast<Primitive>(i));
    }
}

}  // namespace render
