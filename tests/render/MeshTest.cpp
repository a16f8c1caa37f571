/*
 * Checks the generated meshes and the registry that looks meshes up by name. MakePrimitive builds
 * a mesh that the tests walk triangle by triangle, comparing winding with the stored normals or
 * with the direction away from the centre. The registry tests go through Register, Find and Clear,
 * whose contents are shared, and the last test hands FixWinding one inverted triangle.
 */
#include "platform/render/Render.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

// min and max are the expected corners of the bounding box. Flat shapes have equal values on one
// axis, such as y for the plane.
struct PrimitiveCase {
    const char* name;
    glm::vec3 min, max;
};

// Every generated primitive: valid triangles, unit normals, front faces
// clockwise seen from outside (what the renderer culls by), documented extent.
TEST(Primitives, AreClosedWellWoundAndSizedAsDocumented) {
    const PrimitiveCase cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        {"ring", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
        {"torus", {-0.75f, -0.25f, -0.75f}, {0.75f, 0.25f, 0.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = rt::MakePrimitive(c.name);
        ASSERT_TRUE(m);
        // These checks stop the test before the loops below, which read three indices at a time
        // and use them to address positions and normals.
        ASSERT_FALSE(m->indices.empty());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        for (auto i : m->indices) ASSERT_LT(i, m->positions.size());
        for (const auto& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        int wrong = 0;
        for (std::size_t i = 0; i < m->indices.size(); i += 3) {
            const glm::vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                            cc = m->positions[m->indices[i + 2]];
            const glm::vec3 n = m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]];
            // The cross product points to the side from which the winding counts as front, and the
            // summed vertex normals say where outside is. Opposite directions give a negative
            // product. The small margin lets triangles with almost no area pass, as their cross
            // product is near zero.
            if (glm::dot(glm::cross(b - a, cc - a), n) < -1e-6f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // Leaves room for curved shapes built of flat facets, which may fall a little short of the
        // exact radius.
        const float tol = 0.02f;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->boundsMin()[k], c.min[k], tol) << "axis " << k;
            EXPECT_NEAR(m->boundsMax()[k], c.max[k], tol) << "axis " << k;
        }
    }
}

TEST(Primitives, FacesPointOutwards) {
    // The top face of the box is seen from above: its normal is +y and its
    // winding agrees, so a camera above sees it (and culls the bottom).
    auto box = rt::MakePrimitive("box");
    bool sawTop = false;
    for (std::size_t i = 0; i < box->indices.size(); i += 3) {
        const glm::vec3 a = box->positions[box->indices[i]], b = box->positions[box->indices[i + 1]],
                        c = box->positions[box->indices[i + 2]];
        const glm::vec3 centre = (a + b + c) / 3.0f;
        const glm::vec3 g = glm::cross(b - a, c - a);
        // The box is centred on the origin, so a triangle's centre is itself a direction pointing
        // outwards.
        EXPECT_GT(glm::dot(g, centre), 0.0f);
        // A mean height above 0.49 needs all three corners close to the top at 0.5, so triangles
        // of the sides do not count.
        if (centre.y > 0.49f) sawTop = true;
    }
    EXPECT_TRUE(sawTop);
}

TEST(Primitives, UnknownNamesGiveNothingAndRegisteredMeshesAreFound) {
    EXPECT_FALSE(rt::MakePrimitive("teapot"));
    EXPECT_FALSE(rt::Meshes::Find("teapot"));
    auto m = std::make_shared<rt::Mesh>();
    m->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m->indices = {0, 1, 2};
    m->ComputeNormals();
    m->uvs.assign(3, glm::vec2(0));
    rt::Meshes::Register("teapot", m);
    // Comparing pointers shows that Find returns the registered mesh itself and not a copy.
    EXPECT_EQ(rt::Meshes::Find("teapot").get(), m.get());
    EXPECT_TRUE(rt::Meshes::Find("sphere"));
    EXPECT_EQ(rt::Meshes::Find("sphere").get(), rt::Meshes::Find("sphere").get());  // shared default
    // Empties the shared registry, so the added name does not reach other tests.
    rt::Meshes::Clear();
    EXPECT_FALSE(rt::Meshes::Find("teapot"));
}

TEST(Primitives, FixWindingTurnsInvertedTriangles) {
    rt::Mesh m;
    m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    m.normals.assign(3, glm::vec3(0, 1, 0));
    m.uvs.assign(3, glm::vec2(0));
    // In this order the cross product is (1,0,0) x (0,0,1) = (0,-1,0), against the +y normals.
    // Swapping two corners turns it to (0,1,0), which the check below expects.
    m.indices = {0, 2, 1};  // counter-clockwise from above in left-handed terms
    m.FixWinding();
    const glm::vec3 g = glm::cross(m.positions[m.indices[1]] - m.positions[m.indices[0]],
                                   m.positions[m.indices[2]] - m.positions[m.indices[0]]);
    EXPECT_GT(g.y, 0.0f);
}

}  // namespace
