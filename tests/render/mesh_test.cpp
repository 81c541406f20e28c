// The primitives as the GPU gets them: shared vertices and indices.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "render/mesh.hpp"

namespace {

using render::Primitive;

// Whether `shared` is the soup's triangle at `soup`, perhaps turned to start at another corner.
bool same_triangle(const render::Vertex* soup, const glm::vec3 (&shared)[3]) {
    for (int r = 0; r < 3; ++r)
        if (shared[0] == soup[r].position && shared[1] == soup[(r + 1) % 3].position &&
            shared[2] == soup[(r + 2) % 3].position)
            return true;
    return false;
}

// Each primitive's shared form draws exactly its triangles, in their order and
// winding, and each triangle's last vertex (the one flat shading takes the
// colour from) carries that triangle's normal; the vertex stage then runs on
// far fewer vertices than triangle corners.
TEST(RenderMesh, SharedVerticesDrawTheSameTrianglesWithTheirOwnNormals) {
    struct Case {
        Primitive p;
        const char* name;
        std::size_t most_vertices;
    };
    const Case cases[] = {{Primitive::cube, "cube", 10},       {Primitive::cylinder, "cylinder", 20},
                          {Primitive::sphere, "sphere", 80}, {Primitive::gem, "gem", 20},
                          {Primitive::cone, "cone", 11},      {Primitive::quad, "quad", 4},
                          {Primitive::ring, "ring", 4},       {Primitive::disc, "disc", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<render::Vertex> soup = render::build_primitive(c.p);
        const render::SharedMesh m = render::share_vertices(soup);
        ASSERT_EQ(m.indices.size(), soup.size());
        for (std::size_t t = 0; t < soup.size(); t += 3) {
            glm::vec3 corners[3];
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(m.indices[t + k], m.vertices.size());
                corners[k] = m.vertices[m.indices[t + k]].position;
            }
            EXPECT_TRUE(same_triangle(&soup[t], corners)) << "triangle " << t / 3;
            EXPECT_EQ(m.vertices[m.indices[t + 2]].normal, soup[t].normal) << "triangle " << t / 3 << "'s colour";
        }
        EXPECT_LE(m.vertices.size(), c.most_vertices) << "of " << soup.size() << " corners";
    }
}

}  // namespace
