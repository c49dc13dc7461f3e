// The ride's pictures: the passenger's faces and the map and guide symbols, each painted with
// signed distances (so its edges are smooth at any size), and the city's street picture.
#include "content/gameplay/RideArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/render/TextureLibrary.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Distance from a point to a shape's edge in pixels, negative inside.
using Shape = std::function<float(Vec2)>;

// A square picture built layer by layer: each layer covers the pixels its shape covers.
class Sketch {
public:
    explicit Sketch(int size) : size_(size), px_(static_cast<std::size_t>(size * size), Vec4(0.0f)) {}

    Sketch& Layer(Vec4 colour, const Shape& shape) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const float cover =
                    std::clamp(0.5f - shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)), 0.0f, 1.0f);
                if (cover > 0.0f) Over(px_[static_cast<std::size_t>(y * size_ + x)], Vec4(Vec3(colour), colour.a * cover));
            }
        return *this;
    }
    void Register(const char* name) const {
        std::vector<std::uint8_t> rgba(px_.size() * 4);
        for (std::size_t i = 0; i < px_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                rgba[i * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
        engine::TextureLibrary::Register(name, size_, size_, std::move(rgba));
    }

    static void Over(Vec4& dst, Vec4 src) {
        const float a = src.a + dst.a * (1.0f - src.a);
        if (a <= 0.0f) return;
        dst = Vec4((Vec3(src) * src.a + Vec3(dst) * dst.a * (1.0f - src.a)) / a, a);
    }

private:
    int size_;
    std::vector<Vec4> px_;
};

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float Rounded(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - c) - (half - Vec2(radius));
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// A convex polygon, corners in either turning order.
float Convex(Vec2 p, const std::vector<Vec2>& v) {
    float outside = -1e9f;
    float sign = 0.0f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec2 e = v[(i + 1) % v.size()] - v[i];
        sign += e.x * (v[(i + 2) % v.size()].y - v[i].y) - e.y * (v[(i + 2) % v.size()].x - v[i].x);
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec2 a = v[i], b = v[(i + 1) % v.size()];
        // The edge's normal pointing out of the shape: to its right when the corners turn clockwise on screen.
        Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));
        if (sign < 0.0f) n = -n;
        outside = std::max(outside, glm::dot(p - a, n));
    }
    return outside;
}

// An arc of a ring round `c` of radius `r`, from `from` to `to` radians (0 east, y down).
float Arc(Vec2 p, Vec2 c, float r, float from, float to, float halfWidth) {
    const Vec2 d = p - c;
    const float a = std::atan2(d.y, d.x);
    if (a >= from && a <= to) return std::abs(glm::length(d) - r) - halfWidth;
    const Vec2 e0 = c + r * Vec2(std::cos(from), std::sin(from));
    const Vec2 e1 = c + r * Vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

Shape Union(Shape a, Shape b) {
    return [a, b](Vec2 p) { return std::min(a(p), b(p)); };
}

constexpr Vec4 kInk{0.1f, 0.08f, 0.06f, 1.0f};
constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPi = std::numbers::pi_v<float>;

// The four moods: a face whose colour and features say how the ride goes.
void PaintFaces() {
    const Vec2 c(64.0f);
    auto face = [&](Vec4 skin) {
        Sketch s(128);
        s.Layer({0.55f, 0.32f, 0.05f, 1.0f}, [&](Vec2 p) { return Circle(p, c, 60.0f); });
        s.Layer(skin, [&](Vec2 p) { return Circle(p, c, 55.0f); });
        return s;
    };
    const Vec4 sunny{1.0f, 0.82f, 0.25f, 1.0f};
    // Happy: round eyes and a wide smile.
    face(sunny)
        .Layer(kInk, [&](Vec2 p) { return std::min(Circle(p, {44, 50}, 7), Circle(p, {84, 50}, 7)); })
        .Layer(kInk, [&](Vec2 p) { return Arc(p, {64, 66}, 28, 0.2f, kPi - 0.2f, 5); })
        .Register(ride_art::kFaces[0]);
    // Scared: pale, wide white eyes with small pupils, raised brows and an open mouth.
    face({0.98f, 0.9f, 0.55f, 1.0f})
        .Layer(kWhite, [&](Vec2 p) { return std::min(Circle(p, {44, 52}, 13), Circle(p, {84, 52}, 13)); })
        .Layer(kInk, [&](Vec2 p) { return std::min(Circle(p, {44, 54}, 5), Circle(p, {84, 54}, 5)); })
        .Layer(kInk, [&](Vec2 p) { return std::min(Segment(p, {30, 30}, {52, 26}, 3.5f), Segment(p, {76, 26}, {98, 30}, 3.5f)); })
        .Layer(kInk, [&](Vec2 p) { return Rounded(p, {64, 92}, {11, 14}, 10); })
        .Register(ride_art::kFaces[1]);
    // Sad: drooping brows, a frown and a tear.
    face({0.95f, 0.78f, 0.3f, 1.0f})
        .Layer(kInk, [&](Vec2 p) { return std::min(Circle(p, {44, 54}, 6.5f), Circle(p, {84, 54}, 6.5f)); })
        .Layer(kInk, [&](Vec2 p) { return std::min(Segment(p, {32, 40}, {52, 34}, 3.5f), Segment(p, {76, 34}, {96, 40}, 3.5f)); })
        .Layer(kInk, [&](Vec2 p) { return Arc(p, {64, 108}, 24, -kPi + 0.5f, -0.5f, 5); })
        .Layer({0.35f, 0.65f, 1.0f, 1.0f}, [&](Vec2 p) {
            return std::min(Circle(p, {88, 74}, 6.5f), Convex(p, {{82.0f, 72.0f}, {88.0f, 60.0f}, {94.0f, 72.0f}}));
        })
        .Register(ride_art::kFaces[2]);
    // Angry: red, brows down to the middle, a tight frown.
    face({0.95f, 0.42f, 0.25f, 1.0f})
        .Layer(kInk, [&](Vec2 p) { return std::min(Circle(p, {44, 56}, 6.5f), Circle(p, {84, 56}, 6.5f)); })
        .Layer(kInk, [&](Vec2 p) { return std::min(Segment(p, {28, 34}, {54, 46}, 5), Segment(p, {74, 46}, {100, 34}, 5)); })
        .Layer(kInk, [&](Vec2 p) { return Arc(p, {64, 104}, 20, -kPi + 0.6f, -0.6f, 5); })
        .Register(ride_art::kFaces[3]);
}

void PaintSymbols() {
    // The player: a heading arrow with a dark rim, so it reads on light and dark ground.
    const std::vector<Vec2> heading{{64, 10}, {112, 114}, {64, 88}, {16, 114}};
    auto arrow = [heading](Vec2 p) {
        // Two convex halves make the notched arrow.
        return std::min(Convex(p, {heading[0], heading[1], heading[2]}), Convex(p, {heading[0], heading[2], heading[3]}));
    };
    Sketch(128)
        .Layer({0.05f, 0.1f, 0.2f, 1.0f}, [arrow](Vec2 p) { return arrow(p) - 7.0f; })
        .Layer(kWhite, arrow)
        .Register(ride_art::kHeading);
    // Where the target lies: a rounded triangle.
    Sketch(128)
        .Layer(kInk, [](Vec2 p) { return Convex(p, {{64, 8}, {120, 112}, {8, 112}}) - 4.0f; })
        .Layer(kWhite, [](Vec2 p) { return Convex(p, {{64, 20}, {108, 104}, {20, 104}}) - 2.0f; })
        .Register(ride_art::kPointer);
    Sketch(128)
        .Layer(kWhite, Union([](Vec2 p) { return Circle(p, {64, 38}, 22); },
                             [](Vec2 p) { return Rounded(p, {64, 96}, {38, 30}, 26); }))
        .Register(ride_art::kCustomer);
    Sketch(128)
        .Layer(kWhite, Union([](Vec2 p) { return Segment(p, {34, 16}, {34, 116}, 6); },
                             [](Vec2 p) { return Convex(p, {{38, 18}, {108, 40}, {38, 66}}); }))
        .Register(ride_art::kFlag);
    Sketch(128)
        .Layer(kWhite, [](Vec2 p) {
            const float handle = Segment(p, {36, 92}, {84, 44}, 11);
            const float head = Circle(p, {88, 40}, 24);
            // The jaw's gap, cut from the head toward its top right.
            const float gap = Convex(p, {{88, 40}, {120, 16}, {124, 30}, {96, 48}});
            return std::min(handle, std::max(head, -gap - 2.0f));
        })
        .Register(ride_art::kWrench);
    Sketch(128)
        .Layer(kWhite, [](Vec2 p) {
            const float body = std::max(Rounded(p, {52, 70}, {28, 46}, 8), -Rounded(p, {52, 46}, {16, 12}, 3));
            const float hose = std::min(Segment(p, {80, 62}, {100, 62}, 5), Segment(p, {100, 62}, {100, 100}, 5));
            const float nozzle = Segment(p, {100, 40}, {100, 62}, 6);
            return std::min(body, std::min(hose, nozzle));
        })
        .Register(ride_art::kFuel);
}

}  // namespace

void RegisterRideArt() {
    if (engine::TextureLibrary::Find(ride_art::kFaces[0])) return;
    PaintFaces();
    PaintSymbols();
}

}  // namespace content
