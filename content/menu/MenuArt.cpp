/*
 * Paints the menu's icons, city pictures and backdrop in memory and registers them as textures by
 * name. A paint function gives a Painter one colour and one distance function per layer, back to
 * front, and Register turns the result into bytes. Distances are in pixels, negative inside, with
 * y growing downwards. They combine by plain arithmetic: min joins shapes, max keeps what they
 * share, a negated distance cuts a hole, and abs(d) - w leaves an outline 2w thick.
 * RegisterMenuArt runs the whole set, and returns early if its own coin is already registered.
 */
#include "content/menu/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/TextureLibrary.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A picture painted with signed distances: each shape covers a pixel by how far its centre
// lies inside the shape's edge, so every edge is smooth at any size.
class Painter {
public:
    Painter(int width, int height) : w_(width), h_(height), px_(static_cast<std::size_t>(width * height), Vec4(0.0f)) {}

    // Covers by `distance(p)` (negative inside, in pixels) with `colour`.
    template <typename Distance>
    void Fill(Vec4 colour, Distance distance) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // A one pixel ramp across the edge: a centre half a pixel inside is fully covered,
                // one on the edge half covered, and one half a pixel outside not at all.
                const float cover = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
                if (cover > 0.0f) Blend(x, y, Vec4(Vec3(colour), colour.a * cover));
            }
        }
    }
    // Sets every pixel from `shade(p)`, with p from (0, 0) top-left to (1, 1) bottom-right.
    template <typename ShadeFn>
    void Shade(ShadeFn shade) {
        // Replaces pixels without blending, so it has to run before any Fill that should stay
        // visible.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                px_[Index(x, y)] = shade(Vec2((static_cast<float>(x) + 0.5f) / static_cast<float>(w_),
                                              (static_cast<float>(y) + 0.5f) / static_cast<float>(h_)));
    }
    void Register(const char* name) const {
        std::vector<std::uint8_t> rgba(px_.size() * 4);
        // Clamped before rounding, so a value beyond 0 to 1 cannot wrap around in a byte; 0.5
        // becomes 128.
        for (std::size_t i = 0; i < px_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                rgba[i * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
        engine::TextureLibrary::Register(name, w_, h_, std::move(rgba));
    }
    float W() const { return static_cast<float>(w_); }
    float H() const { return static_cast<float>(h_); }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    // Lays `src` over the pixel with colours not premultiplied by alpha. Half-opaque over
    // half-opaque gives alpha 0.75, with two thirds of the colour from `src`.
    void Blend(int x, int y, Vec4 src) {
        Vec4& dst = px_[Index(x, y)];
        const float a = src.a + dst.a * (1.0f - src.a);
        // Both are fully transparent here, and the division below would be by zero.
        if (a <= 0.0f) return;
        const Vec3 rgb = (Vec3(src) * src.a + Vec3(dst) * dst.a * (1.0f - src.a)) / a;
        dst = Vec4(rgb, a);
    }
    int w_, h_;
    std::vector<Vec4> px_;
};

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// `q` measures from the box shrunk by the radius. The first term is the distance outside it, the
// second the negative depth inside: with no radius, a point 3 right of and 4 below the lower right
// corner gives 5. The radius must not exceed the smaller half size.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0.0f) {
    const Vec2 q = glm::abs(p - c) - (half - Vec2(radius));
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The projection onto the line is clamped to its ends, which makes the caps round. `a` and `b`
// must differ, or the division is by zero.
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// A convex or star polygon's distance, by the even-odd rule with the nearest edge's distance.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    // Holds the squared distance until the single square root at the end. The list must not be
    // empty, as v[0] is read at once.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        // The offset from `p` to the nearest point of this edge, with the projection clamped to
        // the edge's ends.
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // All three true, or all three false, means the edge crosses the horizontal ray running
        // right from `p`. Pairing >= with < counts a corner shared by two edges only once.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each crossing flips the sign, so an odd number leaves it negative: inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Outer and inner corners alternate, starting straight up because y grows downwards. Five points
// give ten corners 36 degrees apart.
std::vector<Vec2> Star(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -std::numbers::pi_v<float> / 2.0f + std::numbers::pi_v<float> * static_cast<float>(i) /
                                                                 static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kGold{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Vec4 kGoldDark{0.85f, 0.55f, 0.05f, 1.0f};

void PaintCoin() {
    Painter p(128, 128);
    const Vec2 c(64.0f);
    p.Fill(kGoldDark, [&](Vec2 q) { return Circle(q, c, 60.0f); });
    p.Fill(kGold, [&](Vec2 q) { return Circle(q, c, 50.0f); });
    // A ring from radius 37 to 43.
    p.Fill(kGoldDark, [&](Vec2 q) { return std::abs(Circle(q, c, 40.0f)) - 3.0f; });
    p.Fill(kGoldDark, [&](Vec2 q) { return Polygon(q, Star(c, 26.0f, 11.0f, 5)); });
    p.Register(menu_art::kCoin);
}

void PaintStar() {
    Painter p(128, 128);
    // Set below the middle because a five-pointed star reaches less far down than up: its tip is
    // at 6 and its feet near 118.
    const Vec2 c(64.0f, 68.0f);
    p.Fill({0.2f, 0.45f, 0.95f, 1.0f}, [&](Vec2 q) { return Polygon(q, Star(c, 62.0f, 28.0f, 5)); });
    p.Fill({0.45f, 0.75f, 1.0f, 1.0f}, [&](Vec2 q) { return Polygon(q, Star(c, 46.0f, 20.0f, 5)); });
    p.Register(menu_art::kStar);
}

void PaintLock() {
    Painter p(128, 128);
    // A radius equal to the half width rounds the ends fully, and the outline of that shape, 14
    // thick, is the shackle. The body painted next covers its lower end.
    p.Fill(kWhite, [&](Vec2 q) { return std::abs(Box(q, {64.0f, 44.0f}, {26.0f, 30.0f}, 26.0f)) - 7.0f; });
    p.Fill(kWhite, [&](Vec2 q) { return Box(q, {64.0f, 82.0f}, {42.0f, 34.0f}, 10.0f); });
    p.Fill({0.15f, 0.16f, 0.2f, 1.0f}, [&](Vec2 q) {
        // The keyhole: a disc joined to a slot, painted last so that it shows on the body.
        return std::min(Circle(q, {64.0f, 76.0f}, 9.0f), Box(q, {64.0f, 90.0f}, {4.0f, 12.0f}));
    });
    p.Register(menu_art::kLock);
}

void PaintGear() {
    Painter p(128, 128);
    const Vec2 c(64.0f);
    p.Fill(kWhite, [&](Vec2 q) {
        const Vec2 d = q - c;
        // Eight teeth: the rim's radius rises and falls around the wheel.
        const float tooth = std::clamp((std::cos(std::atan2(d.y, d.x) * 8.0f) - 0.1f) * 3.0f, 0.0f, 1.0f) * 10.0f;
        // The edge lies at radius 44 between teeth and 54 on them.
        const float rim = glm::length(d) - (44.0f + tooth);
        // The negated circle cuts the hub's hole, radius 18, out of the wheel and leaves it
        // transparent.
        return std::max(rim, -(glm::length(d) - 18.0f));
    });
    p.Register(menu_art::kGear);
}

void PaintVideo() {
    Painter p(128, 128);
    p.Fill(kWhite, [&](Vec2 q) { return Box(q, {58.0f, 64.0f}, {44.0f, 34.0f}, 10.0f); });
    p.Fill({0.2f, 0.2f, 0.25f, 1.0f}, [&](Vec2 q) {
        return Polygon(q, {{46.0f, 44.0f}, {78.0f, 64.0f}, {46.0f, 84.0f}});
    });
    // Starts at x = 104 while the body ends at 102, so a narrow gap keeps the two parts apart.
    p.Fill(kWhite, [&](Vec2 q) { return Polygon(q, {{104.0f, 52.0f}, {124.0f, 40.0f}, {124.0f, 88.0f}, {104.0f, 76.0f}}); });
    p.Register(menu_art::kVideo);
}

void PaintTick() {
    Painter p(128, 128);
    p.Fill(kWhite, [&](Vec2 q) {
        // Both strokes end at (52, 94), where their round caps merge into a smooth elbow.
        return std::min(Segment(q, {24.0f, 66.0f}, {52.0f, 94.0f}, 10.0f), Segment(q, {52.0f, 94.0f}, {104.0f, 34.0f}, 10.0f));
    });
    p.Register(menu_art::kTick);
}

void PaintChevrons() {
    // Mirror images about x = 64: 80 becomes 48 and 40 becomes 88. Change both together.
    Painter l(128, 128), r(128, 128);
    l.Fill(kWhite, [&](Vec2 q) {
        return std::min(Segment(q, {80.0f, 24.0f}, {40.0f, 64.0f}, 10.0f), Segment(q, {40.0f, 64.0f}, {80.0f, 104.0f}, 10.0f));
    });
    r.Fill(kWhite, [&](Vec2 q) {
        return std::min(Segment(q, {48.0f, 24.0f}, {88.0f, 64.0f}, 10.0f), Segment(q, {88.0f, 64.0f}, {48.0f, 104.0f}, 10.0f));
    });
    l.Register(menu_art::kChevronLeft);
    r.Register(menu_art::kChevronRight);
}

void PaintTrophy() {
    Painter p(128, 128);
    p.Fill(kGold, [&](Vec2 q) {
        // The box gives the flat rim and straight sides, and the circle, also reaching down to y =
        // 74, rounds the bowl.
        const float cup = std::max(Box(q, {64.0f, 44.0f}, {34.0f, 30.0f}), Circle(q, {64.0f, 30.0f}, 44.0f));
        const float handles = std::min(std::abs(Circle(q, {30.0f, 44.0f}, 14.0f)) - 4.0f,
                                       std::abs(Circle(q, {98.0f, 44.0f}, 14.0f)) - 4.0f);
        const float stem = Box(q, {64.0f, 86.0f}, {7.0f, 14.0f});
        const float base = Box(q, {64.0f, 106.0f}, {28.0f, 8.0f}, 3.0f);
        return std::min({cup, handles, stem, base});
    });
    p.Register(menu_art::kTrophy);
}

void PaintCart() {
    Painter p(128, 128);
    p.Fill(kWhite, [&](Vec2 q) {
        const float basket = Polygon(q, {{30.0f, 36.0f}, {112.0f, 36.0f}, {100.0f, 80.0f}, {40.0f, 80.0f}});
        const float handle = Segment(q, {10.0f, 24.0f}, {30.0f, 36.0f}, 5.0f);
        // The wheels' tops are at y = 90, ten pixels below the basket.
        const float wheels = std::min(Circle(q, {48.0f, 100.0f}, 10.0f), Circle(q, {92.0f, 100.0f}, 10.0f));
        return std::min({basket, handle, wheels});
    });
    p.Register(menu_art::kCart);
}

// A skyline over a street, by day with a sun or by night with a moon and lit windows.
void PaintCity(const char* name, bool night) {
    Painter p(480, 270);
    const Vec3 skyTop = night ? Vec3(0.03f, 0.05f, 0.14f) : Vec3(0.33f, 0.62f, 0.92f);
    const Vec3 skyLow = night ? Vec3(0.12f, 0.13f, 0.3f) : Vec3(0.82f, 0.9f, 0.97f);
    // The opaque sky goes first, since Shade overwrites the whole picture.
    p.Shade([&](Vec2 u) { return Vec4(glm::mix(skyTop, skyLow, u.y), 1.0f); });
    if (night) {
        p.Fill({0.98f, 0.96f, 0.85f, 1.0f}, [](Vec2 q) {
            // A disc with a second one, shifted right and up, cut out of it leaves a crescent.
            return std::max(Circle(q, {380.0f, 60.0f}, 26.0f), -Circle(q, {392.0f, 52.0f}, 22.0f));
        });
        for (int i = 0; i < 40; ++i) {
            // Spreads the stars without a random source: star 1 is at (102, 59) and star 5 at (20,
            // 31).
            const Vec2 at(static_cast<float>((i * 97) % 470 + 5), static_cast<float>((i * 53) % 120 + 6));
            p.Fill({1.0f, 1.0f, 1.0f, 0.8f}, [&](Vec2 q) { return Circle(q, at, 1.2f); });
        }
    } else {
        p.Fill({1.0f, 0.93f, 0.55f, 1.0f}, [](Vec2 q) { return Circle(q, {380.0f, 62.0f}, 30.0f); });
        p.Fill({1.0f, 1.0f, 1.0f, 0.85f}, [](Vec2 q) {
            return std::min({Circle(q, {110.0f, 60.0f}, 18.0f), Circle(q, {132.0f, 52.0f}, 22.0f),
                             Circle(q, {156.0f, 62.0f}, 16.0f)});
        });
    }
    // Buildings: heights and widths from a fixed sequence, so the picture is the same every run.
    const std::array<std::array<float, 2>, 12> blocks{{{0, 150}, {38, 110}, {70, 175}, {112, 130}, {150, 190},
                                                       {196, 120}, {232, 160}, {272, 100}, {304, 205}, {350, 140},
                                                       {392, 170}, {436, 125}}};
    const Vec3 wall = night ? Vec3(0.1f, 0.11f, 0.2f) : Vec3(0.55f, 0.6f, 0.7f);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Each entry is a left edge and a height, and the next entry's left edge closes the block,
        // so the edges must ascend. Block 0 reaches from 0 to 38, and with the 2 pixel gap its
        // wall spans x 2 to 36 and y 80 to 230.
        const float x0 = blocks[i][0], height = blocks[i][1];
        const float x1 = i + 1 < blocks.size() ? blocks[i + 1][0] : 480.0f;
        // Cycles through 0.85, 0.925 and 1 so that neighbouring walls differ.
        const float shade = 0.85f + 0.15f * static_cast<float>(i % 3) / 2.0f;
        const Vec2 c((x0 + x1) * 0.5f, 230.0f - height * 0.5f);
        const Vec2 half((x1 - x0) * 0.5f - 2.0f, height * 0.5f);
        p.Fill(Vec4(wall * shade, 1.0f), [&](Vec2 q) { return Box(q, c, half); });
        const Vec4 window = night ? Vec4(1.0f, 0.85f, 0.45f, 1.0f) : Vec4(0.75f, 0.85f, 0.95f, 1.0f);
        // Rows start 12 below the roof and stop before 222, keeping windows above the street.
        // Block 0 gets eight rows from y = 92 to 218, with columns at x = 10 and 24.
        for (float wy = c.y - half.y + 12.0f; wy < 222.0f; wy += 18.0f) {
            for (float wx = x0 + 10.0f; wx < x1 - 10.0f; wx += 14.0f) {
                // Depends only on position and block, so the same rooms are dark in each run. In
                // block 0 the window at (10, 92) gives 1266, divisible by 3 and dark; the one at
                // (24, 92) gives 1364 and is lit.
                const int seed = static_cast<int>(wx * 7.0f + wy * 13.0f + static_cast<float>(i) * 31.0f);
                if (night && seed % 3 == 0) continue;  // some rooms dark
                p.Fill(window, [&](Vec2 q) { return Box(q, {wx, wy}, {3.5f, 5.0f}); });
            }
        }
    }
    // The street, its kerb and lane marks.
    p.Fill(Vec4(night ? Vec3(0.12f) : Vec3(0.33f), 1.0f), [](Vec2 q) { return Box(q, {240.0f, 250.0f}, {240.0f, 20.0f}); });
    // Painted after the walls and the street, covering the line at y = 230 where they meet.
    p.Fill(Vec4(night ? Vec3(0.3f) : Vec3(0.7f), 1.0f), [](Vec2 q) { return Box(q, {240.0f, 231.0f}, {240.0f, 2.0f}); });
    for (float x = 20.0f; x < 480.0f; x += 60.0f)
        p.Fill({0.95f, 0.9f, 0.6f, 1.0f}, [&](Vec2 q) { return Box(q, {x, 252.0f}, {14.0f, 1.5f}); });
    p.Register(name);
}

void PaintBackdrop() {
    // Eight pixels of width are enough, as the colour changes only with height.
    Painter p(8, 256);
    p.Shade([](Vec2 u) {
        const Vec3 top(0.09f, 0.3f, 0.45f), bottom(0.04f, 0.08f, 0.14f);
        return Vec4(glm::mix(top, bottom, u.y), 1.0f);
    });
    p.Register(menu_art::kBackdrop);
}

}  // namespace

void RegisterMenuArt() {
    // The coin stands for the whole set, so a repeated call, such as BuildRideUi's, paints nothing
    // again. A built-in texture under that name does not count as painted.
    if (engine::TextureLibrary::Find(menu_art::kCoin) && !engine::TextureLibrary::IsBuiltIn(menu_art::kCoin)) return;
    PaintCoin();
    PaintStar();
    PaintLock();
    PaintGear();
    PaintVideo();
    PaintTick();
    PaintChevrons();
    PaintTrophy();
    PaintCart();
    PaintCity(menu_art::kCityDay, false);
    PaintCity(menu_art::kCityNight, true);
    PaintBackdrop();
}

}  // namespace content
