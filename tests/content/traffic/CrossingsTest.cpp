#include <gtest/gtest.h>

#include <cmath>

#include "content/city/CityBuilder.h"
#include "engine/nav/NavMesh.h"
#include "tests/content/city/TestCityFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Vec3;

class CityCrossings : public citytest::TestCityFixture {
protected:
    void SetUp() override {
        TestCityFixture::SetUp();
        LoadCity();
    }
};

TEST_F(CityCrossings, PedestriansCrossStreetsAtTheZebraCrossingsOnly) {
    const content::CityLayout& layout = content::SharedCityLayout();
    engine::NavMesh& nav = engine::NavMesh::Current();
    const int walk = engine::NavMesh::AreaMask("Walkable");
    const float rw = layout.desc.roadWidth * 0.5f, sw = layout.desc.sidewalkWidth, kerb = layout.desc.kerbHeight;
    struct Case {
        int line, row;    // the junction whose crossing is used
        bool eastWest;    // cross the east-west street (else the north-south one)
    };
    for (const Case& c : {Case{2, 2, true}, Case{5, 6, false}, Case{0, 7, true}, Case{7, 1, false}}) {
        const Vec3 junction(layout.Line(c.line), kerb, layout.Line(c.row));
        // From one block corner's sidewalk to the block across the street, beside the crossing.
        const Vec3 across = c.eastWest ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        const Vec3 along = c.eastWest ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        const Vec3 from = junction + along * (rw + 2.0f) - across * (rw + sw * 0.5f);
        const Vec3 to = junction + along * (rw + 2.0f) + across * (rw + sw * 0.5f);
        const engine::NavPath path = nav.CalculatePath(from, to, walk);
        ASSERT_TRUE(path.IsComplete()) << "no way across at junction " << c.line << "," << c.row;
        EXPECT_LT(path.Length(), 2.0f * rw + sw + 4.0f);
        // On the carriageway the walk keeps to the stripes.
        for (const Vec3& p : path.corners) {
            if (p.y > kerb * 0.5f) continue;
            const float off = glm::dot(p - junction, along);
            EXPECT_GE(off, rw + 1.5f - 1.25f - 0.3f);
            EXPECT_LE(off, rw + 1.5f + 1.25f + 0.3f);
        }
    }
    // Mid-block the carriageway is still not walkable.
    EXPECT_FALSE(nav.SamplePosition({layout.Line(3) + 40.0f, 0.0f, layout.Line(2) - 2.0f}, 0.6f, walk).has_value());
}

}  // namespace
