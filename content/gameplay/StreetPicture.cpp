// The city seen from straight above, painted once from its layout for the minimap: cheaper than
// a second camera drawing the city every frame, and as sharp at a phone's size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/gameplay/RideArt.h"
#include "engine/render/TextureLibrary.h"

namespace content {
namespace {

using engine::Vec3;

constexpr int kPixels = 1024;  // about 0.7 m a pixel over the whole city

struct StreetColours {
    Vec3 verge, asphalt, sidewalk, building, park, water, marking;
};

StreetColours ColoursFor(CityLook look) {
    if (look == CityLook::Night)
        return {{0.16f, 0.24f, 0.19f}, {0.13f, 0.14f, 0.18f}, {0.34f, 0.36f, 0.41f}, {0.23f, 0.25f, 0.32f},
                {0.16f, 0.29f, 0.19f}, {0.11f, 0.21f, 0.4f},  {0.55f, 0.55f, 0.45f}};
    return {{0.55f, 0.69f, 0.45f}, {0.3f, 0.32f, 0.36f}, {0.8f, 0.8f, 0.81f}, {0.6f, 0.62f, 0.68f},
            {0.5f, 0.74f, 0.42f},  {0.3f, 0.55f, 0.85f}, {0.92f, 0.92f, 0.86f}};
}

class Plan {
public:
    Plan(const GroundRect& area) : area_(area), metresPerPixel_((area.x1 - area.x0) / kPixels) {
        px_.assign(static_cast<std::size_t>(kPixels * kPixels), Vec3(0.0f));
    }

    // Covers the ground rectangle with `colour`, edge pixels by the share of them it covers.
    void Fill(const GroundRect& r, Vec3 colour) {
        const float x0 = (r.x0 - area_.x0) / metresPerPixel_, x1 = (r.x1 - area_.x0) / metresPerPixel_;
        // Rows run from the north edge down.
        const float y0 = (area_.z1 - r.z1) / metresPerPixel_, y1 = (area_.z1 - r.z0) / metresPerPixel_;
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), ix1 = std::min(kPixels, static_cast<int>(std::ceil(x1)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(kPixels, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y) {
            const float cy = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
            for (int x = ix0; x < ix1; ++x) {
                const float cx = std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
                const float cover = std::clamp(cx * cy, 0.0f, 1.0f);
                Vec3& p = px_[static_cast<std::size_t>(y * kPixels + x)];
                p = p * (1.0f - cover) + colour * cover;
            }
        }
    }
    void Register() const {
        std::vector<std::uint8_t> rgba(px_.size() * 4, 255);
        for (std::size_t i = 0; i < px_.size(); ++i)
            for (int c = 0; c < 3; ++c)
                rgba[i * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
        engine::TextureLibrary::Register(ride_art::kStreets, kPixels, kPixels, std::move(rgba));
    }

private:
    GroundRect area_;
    float metresPerPixel_;
    std::vector<Vec3> px_;
};

GroundRect Inset(const GroundRect& r, float by) { return {r.x0 + by, r.z0 + by, r.x1 - by, r.z1 - by}; }

}  // namespace

GroundArea RegisterStreetPicture(const CityLayout& l, CityLook look) {
    // A square round the city, so a pixel is as wide as it is tall.
    const float half = std::max({l.bounds.x1 - l.bounds.x0, l.bounds.z1 - l.bounds.z0}) * 0.5f;
    const engine::Vec2 centre = l.bounds.Centre();
    const GroundRect area{centre.x - half, centre.y - half, centre.x + half, centre.y + half};
    const StreetColours c = ColoursFor(look);
    Plan plan(area);
    plan.Fill(area, c.verge);
    plan.Fill(l.paved, c.asphalt);
    for (const Block& b : l.blocks) {
        plan.Fill(b.rect, c.sidewalk);
        if (b.kind == BlockKind::Park) plan.Fill(Inset(b.rect, l.desc.sidewalkWidth), c.park);
    }
    for (const Building& b : l.buildings)
        plan.Fill({b.centre.x - b.size.x * 0.5f, b.centre.z - b.size.z * 0.5f, b.centre.x + b.size.x * 0.5f,
                   b.centre.z + b.size.z * 0.5f},
                  c.building);
    // A thin line down the middle of every street, so the lanes read at a glance.
    for (const Road& r : l.roads) {
        const engine::Vec2 mid = r.rect.Centre();
        constexpr float kLine = 0.5f;
        if (r.alongX) plan.Fill({r.rect.x0, mid.y - kLine, r.rect.x1, mid.y + kLine}, c.marking);
        else plan.Fill({mid.x - kLine, r.rect.z0, mid.x + kLine, r.rect.z1}, c.marking);
    }
    plan.Fill(l.canal.rect, c.water);
    for (const Bridge& b : l.bridges) {
        plan.Fill(b.deck, c.sidewalk);
        plan.Fill({b.roadX - l.desc.roadWidth * 0.5f, b.deck.z0, b.roadX + l.desc.roadWidth * 0.5f, b.deck.z1}, c.asphalt);
    }
    plan.Register();
    return {{area.x0, area.z0}, {area.x1, area.z1}};
}

}  // namespace content
