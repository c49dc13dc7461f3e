/*
 * Draws the loading card's pictures out of coloured interface rectangles and a few round sprites.
 * DrawCity stacks sky, stars, sun or moon, skyline and street from back to front, and DrawPedicab
 * does the same for the vehicle, so the order of creation decides what covers what. Patch places
 * things by fractions of the parent and stretches with it, while Piece and Tube use fixed pixels
 * in a 200 x 120 picture. A Palette carries the colours and the night flag through the drawing,
 * and a seeded Scatter supplies the variety.
 */
#include "content/scenes/LoadingArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content::loading_art {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

namespace {

// The same skyline on every card: a small generator of its own, not the game's random
// source, so showing a loading screen never changes a ride.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    float Next(float lo, float hi) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and keeps the sequence the
        // same on every platform.
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, which vary least in a generator of this kind. The 24 bits left fit
        // a float exactly, and dividing by 2^24 gives a fraction from 0 to just under 1.
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    // Each draw moves this on, so adding or removing one call to Next changes everything drawn
    // after it from the same Scatter.
    std::uint32_t state_;
};

// Blends all four channels, alpha included: `t` of 0 gives `a` and 1 gives `b`. It does not clamp,
// so callers keep `t` in that range.
Vec4 Mix(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

// A rectangle in a 200 x 120 picture: pixels from its bottom-left corner.
SceneObject& Piece(SceneObject& picture, const char* name, Vec2 centre, Vec2 size, Vec4 colour, float degrees = 0.0f,
                   const char* sprite = nullptr) {
    SceneObject& o = picture.CreateChild(name);
    auto& rt = o.AddComponent<engine::RectTransform>();
    // Both anchors sit on the picture's bottom-left corner, so positions are plain pixels from
    // there. The centred pivot makes `centre` the middle of the piece and the point it turns
    // about.
    rt.anchorMin = rt.anchorMax = Vec2(0.0f);
    rt.pivot = Vec2(0.5f);
    rt.sizeDelta = size;
    rt.anchoredPosition = centre;
    if (degrees != 0.0f) o.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, degrees));
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    image.raycastTarget = false;
    if (sprite) image.sprite = sprite;
    return o;
}

// A straight tube from `from` to `to`, `thickness` pixels wide.
SceneObject& Tube(SceneObject& picture, const char* name, Vec2 from, Vec2 to, float thickness, Vec4 colour) {
    // The piece is laid flat, turned to the slope of the line and centred between the ends. The
    // chassis from (52, 23) to (122, 30) is about 70.3 long and turned by about 5.7 degrees. Half
    // a thickness is added to the length, a quarter at each end, so tubes that share a point
    // overlap there instead of leaving a notch.
    const Vec2 d = to - from;
    const float degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    return Piece(picture, name, (from + to) * 0.5f, Vec2(glm::length(d) + thickness * 0.5f, thickness), colour, degrees);
}

void Wheel(SceneObject& picture, const char* name, Vec2 hub, float diameter) {
    // A dark tyre round a bright rim, seen on a dark street as on a light one.
    Piece(picture, name, hub, Vec2(diameter), {0.04f, 0.04f, 0.05f, 1.0f}, 0.0f, "ring");
    // Smaller than the tyre, so the dark ring stays visible around it. The spokes reach 0.42 of
    // the diameter from the hub, past the rim's 0.4 but inside the tyre's 0.5, and the hub disc
    // comes last to cover their crossing.
    Piece(picture, "Rim", hub, Vec2(diameter * 0.8f), {0.78f, 0.8f, 0.84f, 1.0f}, 0.0f, "ring");
    Tube(picture, "Spoke", hub - Vec2(diameter * 0.42f, 0.0f), hub + Vec2(diameter * 0.42f, 0.0f), 2.0f,
         {0.55f, 0.57f, 0.6f, 1.0f});
    Tube(picture, "Spoke", hub - Vec2(0.0f, diameter * 0.42f), hub + Vec2(0.0f, diameter * 0.42f), 2.0f,
         {0.55f, 0.57f, 0.6f, 1.0f});
    Piece(picture, "Hub", hub, Vec2(diameter * 0.22f), {0.7f, 0.72f, 0.75f, 1.0f}, 0.0f, "disc");
}

// Fills one row with blocks from left to right. Heights are fractions of `skyline`, and a null
// `windows` leaves the blocks plain.
void Buildings(SceneObject& skyline, const char* row, std::uint32_t seed, float minHeight, float maxHeight,
               Vec4 colour, const Palette* windows) {
    Scatter scatter(seed);
    int index = 0;
    // Starts a little outside the left edge and goes on until the right edge is passed, so the
    // last block may stick out beyond it.
    for (float x = -0.01f; x < 1.0f; ++index) {
        const float width = scatter.Next(0.03f, 0.075f);
        const float height = scatter.Next(minHeight, maxHeight);
        const std::string name = std::string(row) + std::to_string(index);
        SceneObject& block = Patch(skyline, name.c_str(), {x, 0.0f}, {x + width, height}, colour);
        // A roof line a shade lighter, and now and then a mast.
        Patch(block, "Roof", {0.0f, 0.97f}, {1.0f, 1.0f}, Mix(colour, Vec4(1.0f), 0.12f));
        // Anchors above 1 reach outside the parent: the mast stands on the roof and rises 12% of
        // the block's height over it.
        if (scatter.Next(0.0f, 1.0f) < 0.2f) Patch(block, "Mast", {0.45f, 1.0f}, {0.52f, 1.12f}, colour);
        x += width + scatter.Next(0.0f, 0.006f);
        if (!windows) continue;
        const int columns = width > 0.055f ? 4 : width > 0.04f ? 3 : 2;
        // At least two rows, however low the block: a height of 0.62 gives 5, while 0.18 would
        // give 1 and is raised to 2.
        const int rows = std::max(2, static_cast<int>(height * 9.0f));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const bool lit = scatter.Next(0.0f, 1.0f) < (windows->night ? 0.45f : 0.12f);
                // A window takes the middle 44% of its column. With 4 columns the first runs from
                // 0.07 to 0.18 of the block's width.
                const float x0 = (static_cast<float>(c) + 0.28f) / static_cast<float>(columns);
                // Rows are counted downwards from 0.9 of the block's height and share 0.84 of it.
                // With 5 rows the top window spans about 0.77 to 0.84 and the lowest starts near
                // 0.10, so all stay clear of the roof line at 0.97.
                const float y0 = 0.9f - (static_cast<float>(r) + 0.78f) * (0.84f / static_cast<float>(rows));
                Patch(block, "Window", {x0, y0}, {x0 + 0.44f / static_cast<float>(columns), y0 + 0.45f * 0.84f / static_cast<float>(rows)},
                      lit ? windows->windowLit : windows->window);
            }
        }
    }
}

}  // namespace

// Both palettes are built once and live until the program ends, so callers may keep the reference.
const Palette& PaletteFor(bool night) {
    static const Palette day{.skyTop = {0.25f, 0.52f, 0.82f, 1.0f},
                             .skyMiddle = {0.52f, 0.74f, 0.92f, 1.0f},
                             .skyHorizon = {0.95f, 0.86f, 0.68f, 1.0f},
                             .farBuildings = {0.56f, 0.66f, 0.78f, 1.0f},
                             .nearBuildings = {0.2f, 0.28f, 0.4f, 1.0f},
                             .window = {0.36f, 0.46f, 0.6f, 1.0f},
                             .windowLit = {0.98f, 0.86f, 0.5f, 1.0f},
                             .road = {0.17f, 0.18f, 0.2f, 1.0f},
                             .kerb = {0.55f, 0.56f, 0.58f, 1.0f},
                             .marking = {0.95f, 0.95f, 0.9f, 1.0f},
                             .sunOrMoon = {1.0f, 0.94f, 0.72f, 1.0f},
                             .night = false};
    static const Palette dark{.skyTop = {0.02f, 0.03f, 0.09f, 1.0f},
                              .skyMiddle = {0.06f, 0.08f, 0.2f, 1.0f},
                              .skyHorizon = {0.22f, 0.18f, 0.34f, 1.0f},
                              .farBuildings = {0.11f, 0.12f, 0.24f, 1.0f},
                              .nearBuildings = {0.04f, 0.05f, 0.1f, 1.0f},
                              .window = {0.1f, 0.11f, 0.18f, 1.0f},
                              .windowLit = {1.0f, 0.82f, 0.42f, 1.0f},
                              .road = {0.08f, 0.08f, 0.1f, 1.0f},
                              .kerb = {0.3f, 0.3f, 0.34f, 1.0f},
                              .marking = {0.8f, 0.8f, 0.72f, 1.0f},
                              .sunOrMoon = {0.93f, 0.93f, 0.86f, 1.0f},
                              .night = true};
    return night ? dark : day;
}

SceneObject& Patch(SceneObject& parent, const char* name, Vec2 min, Vec2 max, Vec4 colour) {
    SceneObject& o = parent.CreateChild(name);
    auto& rt = o.AddComponent<engine::RectTransform>();
    // The anchors carry the whole size and sizeDelta adds nothing, so the patch follows its
    // parent's shape. Callers may set sizeDelta afterwards to add fixed pixels.
    rt.anchorMin = min;
    rt.anchorMax = max;
    rt.sizeDelta = Vec2(0.0f);
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    image.raycastTarget = false;
    return o;
}

void DrawCity(SceneObject& parent, const Palette& p) {
    // The sky fades from the top down to the horizon in narrow bands.
    constexpr int kBands = 48;
    constexpr float kHorizon = 0.17f;
    for (int i = 0; i < kBands; ++i) {
        // Divides by one less than the number of bands, so the first band has the pure horizon
        // colour and the last the pure top colour.
        const float t = static_cast<float>(i) / static_cast<float>(kBands - 1);
        // Two blends meet at the middle colour. Band 12 has `t` of about 0.26 and so lies about
        // halfway from the horizon to the middle.
        const Vec4 colour = t < 0.5f ? Mix(p.skyHorizon, p.skyMiddle, t * 2.0f) : Mix(p.skyMiddle, p.skyTop, t * 2.0f - 1.0f);
        const float y0 = kHorizon + (1.0f - kHorizon) * static_cast<float>(i) / kBands;
        const float y1 = kHorizon + (1.0f - kHorizon) * static_cast<float>(i + 1) / kBands;
        // Each band reaches slightly into the next, which hides hairline gaps from rounding.
        Patch(parent, "Sky", {0.0f, y0}, {1.0f, y1 + 0.002f}, colour);
    }
    if (p.night) {
        Scatter stars(7);
        for (int i = 0; i < 40; ++i) {
            const Vec2 at(stars.Next(0.02f, 0.98f), stars.Next(0.5f, 0.98f));
            const float size = stars.Next(0.0015f, 0.003f);
            // The size is a fraction of the width in x and of the height in y; the factor 1.8
            // makes a star about square on a 16:9 screen.
            Patch(parent, "Star", at, at + Vec2(size, size * 1.8f), {1.0f, 1.0f, 0.95f, stars.Next(0.4f, 0.9f)});
        }
    }
    SceneObject& sun = parent.CreateChild(p.night ? "Moon" : "Sun");
    // Sized in pixels instead of fractions, so the disc stays round whatever the screen's shape.
    sun.AddComponent<engine::RectTransform>().Place({0.09f, 0.7f}, Vec2(p.night ? 70.0f : 104.0f));
    auto& disc = sun.AddComponent<engine::Image>("disc");
    disc.color = p.sunOrMoon;
    disc.raycastTarget = false;

    // A fully transparent holder that gives the blocks their own scale. It is 0.29 of the card
    // high, so a block of height 0.95 ends at about 0.44 of the card.
    SceneObject& skyline = Patch(parent, "Skyline", {0.0f, 0.165f}, {1.0f, 0.455f}, Vec4(0.0f));
    // The far row goes first so that the near one stands in front of it. Separate seeds keep the
    // two outlines from matching.
    Buildings(skyline, "Far", 11, 0.45f, 0.95f, p.farBuildings, nullptr);
    Buildings(skyline, "Near", 23, 0.18f, 0.62f, p.nearBuildings, &p);

    Patch(parent, "Kerb", {0.0f, 0.15f}, {1.0f, 0.168f}, p.kerb);
    SceneObject& road = Patch(parent, "Street", {0.0f, 0.0f}, {1.0f, 0.15f}, p.road);
    for (int i = 0; i < 12; ++i) {
        // Steps of 0.085 with dashes of 0.04 put the twelfth from 0.955 to 0.995, just inside the
        // right edge.
        const float x = 0.02f + static_cast<float>(i) * 0.085f;
        Patch(road, "Marking", {x, 0.3f}, {x + 0.04f, 0.36f}, p.marking);
    }
}

SceneObject& DrawPedicab(SceneObject& parent, Vec2 anchor) {
    SceneObject& picture = parent.CreateChild("Pedicab");
    auto& rt = picture.AddComponent<engine::RectTransform>();
    // Anchored to a single point with the pivot at the bottom centre, so the picture keeps its
    // pixel size and moves when both anchors are moved. The loading card drives it along the
    // street that way.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = Vec2(0.5f, 0.0f);
    rt.sizeDelta = Vec2(200.0f, 120.0f);

    const Vec4 frame{0.3f, 0.35f, 0.45f, 1.0f};
    const Vec4 cabin{0.98f, 0.74f, 0.16f, 1.0f};
    const Vec4 canopy{0.82f, 0.22f, 0.16f, 1.0f};
    const Vec4 shirt{0.2f, 0.55f, 0.85f, 1.0f};
    const Vec4 skin{0.86f, 0.66f, 0.5f, 1.0f};
    const Vec4 trousers{0.16f, 0.18f, 0.26f, 1.0f};

    // The shadow on the street, the wheels, then the frame and the cabin over them.
    Piece(picture, "Shadow", {104.0f, 2.0f}, {190.0f, 6.0f}, {0.0f, 0.0f, 0.0f, 0.35f});
    // Each hub is as high as its wheel's radius, 23 and 20, so both wheels touch the bottom edge.
    Wheel(picture, "RearWheel", {52.0f, 23.0f}, 46.0f);
    Wheel(picture, "FrontWheel", {166.0f, 20.0f}, 40.0f);
    Tube(picture, "Chassis", {52.0f, 23.0f}, {122.0f, 30.0f}, 6.0f, frame);
    Tube(picture, "DownTube", {122.0f, 30.0f}, {148.0f, 66.0f}, 6.0f, frame);
    Tube(picture, "Fork", {166.0f, 20.0f}, {154.0f, 76.0f}, 5.0f, frame);
    Tube(picture, "SeatPost", {122.0f, 30.0f}, {124.0f, 64.0f}, 5.0f, frame);
    Tube(picture, "Handlebar", {150.0f, 78.0f}, {162.0f, 80.0f}, 5.0f, frame);

    // Covers the top of the rear wheel, which reaches up to 46 while the cabin begins at 39.
    Piece(picture, "Cabin", {52.0f, 56.0f}, {78.0f, 34.0f}, cabin);
    Piece(picture, "CabinTrim", {52.0f, 41.0f}, {78.0f, 6.0f}, {0.78f, 0.52f, 0.08f, 1.0f});
    Piece(picture, "SeatBack", {22.0f, 74.0f}, {14.0f, 36.0f}, cabin);
    Tube(picture, "BackPost", {16.0f, 70.0f}, {20.0f, 108.0f}, 4.0f, frame);
    Tube(picture, "FrontPost", {88.0f, 70.0f}, {84.0f, 106.0f}, 4.0f, frame);
    // Drawn after the two posts, whose upper ends at 108 and 106 disappear behind it.
    Piece(picture, "Canopy", {52.0f, 109.0f}, {90.0f, 10.0f}, canopy);
    Piece(picture, "CanopyEdge", {52.0f, 102.0f}, {84.0f, 4.0f}, {0.62f, 0.14f, 0.1f, 1.0f});

    // The rider, leaning into the pedals.
    Tube(picture, "Leg", {124.0f, 66.0f}, {134.0f, 36.0f}, 8.0f, trousers);
    Tube(picture, "Body", {124.0f, 66.0f}, {140.0f, 96.0f}, 12.0f, shirt);
    Tube(picture, "Arm", {138.0f, 92.0f}, {158.0f, 80.0f}, 6.0f, shirt);
    Piece(picture, "Head", {145.0f, 106.0f}, {17.0f, 17.0f}, skin, 0.0f, "disc");
    Piece(picture, "Cap", {146.0f, 112.0f}, {18.0f, 7.0f}, canopy);
    // Drawn last, over the point (124, 66) where the leg and the body meet.
    Piece(picture, "Saddle", {124.0f, 66.0f}, {16.0f, 5.0f}, frame);
    return picture;
}

}  // namespace content::loading_art
