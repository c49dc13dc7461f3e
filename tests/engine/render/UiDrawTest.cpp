/*
 * Draws UI elements into an offscreen window and judges them by counting and sampling pixels. A
 * case calls Show for a new runtime and canvas, places elements by canvas point, renders a frame
 * and converts the element's bounds to window pixels, so the measurements follow the layout.
 * Canvas points are in reference pixels with y up, while image rows run down, and the helpers do
 * the conversion. The hit test check goes the other way, from window pixels back to canvas points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/TextureLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Image;
using engine::PixelImage;
using engine::Rect;
using engine::SceneObject;

// An overlay canvas over a black window, and the maps between canvas and window pixels.
class UiDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Replaces the window and runtime that the base SetUp has just opened.
        Show(1280, 720);
    }
    void Show(int width, int height) {
        // Reset ends the old runtime together with its objects, so references taken before Show
        // must not be used after it, and both canvas pointers are set again here. Table tests call
        // Show per case to keep one case's elements out of the next picture.
        Reset(width, height);
        window = Vec2(static_cast<float>(width), static_cast<float>(height));
        canvasObject = &SceneObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
    }
    // A rectangle centred on a canvas point, in reference pixels.
    engine::RectTransform& Place(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
        auto& rt = parent.CreateChild(name).AddComponent<engine::RectTransform>();
        // With both anchors on the parent's lower left corner, the position is measured from there
        // and sizeDelta is the full size instead of an addition to the parent's.
        rt.anchorMin = rt.anchorMax = Vec2(0.0f);
        rt.sizeDelta = size;
        rt.anchoredPosition = centre;
        return rt;
    }
    Image& MakeImage(const std::string& name, Vec2 centre, Vec2 size, Vec4 color) {
        Image& image = Place(*canvasObject, name, centre, size).Object().AddComponent<Image>();
        image.color = color;
        return image;
    }
    // The window pixels (top-down rows) a canvas rectangle covers: [min, max).
    std::pair<glm::ivec2, glm::ivec2> PixelsOf(Rect r) const {
        // Canvas y runs up, so the top left pixel comes from min.x and max.y. At a scale of 1 in a
        // 1280x720 window, a 700x240 rectangle centred on (640, 360) covers (290, 240) up to but
        // not including (990, 480).
        const Vec2 a = canvas->scaler.ReferenceToWindow(Vec2(r.min.x, r.max.y), window);
        const Vec2 b = canvas->scaler.ReferenceToWindow(Vec2(r.max.x, r.min.y), window);
        return {glm::ivec2(glm::round(a)), glm::ivec2(glm::round(b))};
    }

    // The window size in pixels, which the scaler needs for conversions both ways. It has to match
    // the open window, so Show sets the two together.
    Vec2 window{0.0f};
    SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

struct Ink {
    int inside = 0;
    int outside = 0;
    Vec2 centroid{0.0f};  // of the ink inside, window pixels
    // Start values that the first bright pixel replaces. Without ink, bottom - top stays hugely
    // negative, so a check for a least height fails.
    int top = 1 << 30, bottom = -1;
};

// Bright pixels inside a pixel box (grown by `margin`) and everywhere else.
Ink CountInk(const PixelImage& image, glm::ivec2 from, glm::ivec2 to, int margin) {
    Ink ink;
    Vec2 sum(0.0f);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Only red is read, which suits light ink on black. The threshold also drops the
            // faintest pixels of smoothed edges.
            if (image.At(x, y).r < 0.35f) continue;
            const bool in = x >= from.x - margin && x < to.x + margin && y >= from.y - margin && y < to.y + margin;
            if (!in) {
                ++ink.outside;
                continue;
            }
            ++ink.inside;
            sum += Vec2(static_cast<float>(x), static_cast<float>(y));
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    // Without ink the centroid stays at zero, which avoids a division by zero.
    if (ink.inside > 0) ink.centroid = sum / static_cast<float>(ink.inside);
    return ink;
}

struct TextCase {
    const char* name;
    std::string text;
    Vec2 size;
    engine::TextAlignment alignment;
    Vec2 where;  // expected ink centre as a fraction of the rectangle, from its top-left; negative: anywhere
    // The fewest lines the text must take up, checked through the height of its ink.
    int minLines;
};

TEST_F(UiDrawTest, TextInksInsideItsRectangleWhereItsAlignmentPutsIt) {
    const TextCase cases[] = {
        {"upper left", "Hello pedicab", Vec2(700, 240), engine::TextAlignment::UpperLeft, Vec2(0.25f, 0.12f), 1},
        {"middle centre", "Hello pedicab", Vec2(700, 240), engine::TextAlignment::MiddleCenter, Vec2(0.5f, 0.5f), 1},
        {"lower right", "Hello pedicab", Vec2(700, 240), engine::TextAlignment::LowerRight, Vec2(0.75f, 0.88f), 1},
        {"wrapped", "one two three four five six seven", Vec2(300, 400), engine::TextAlignment::MiddleCenter,
         Vec2(-1.0f), 3},
        {"one word wider than its box", "Wolkenkratzerfensterputzer", Vec2(260, 400),
         engine::TextAlignment::UpperLeft, Vec2(-1.0f), 2},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Show(1280, 720);
        auto& rt = Place(*canvasObject, "Label", Vec2(640, 360), c.size);
        auto& text = rt.Object().AddComponent<engine::Text>(c.text);
        text.fontSize = 48;
        text.alignment = c.alignment;
        const PixelImage image = Render();
        const auto [from, to] = PixelsOf(rt.CanvasBounds());
        // The margin of 2 allows for smoothed edges and rounding; beyond it not one bright pixel
        // is accepted.
        const Ink ink = CountInk(image, from, to, 2);
        EXPECT_GT(ink.inside, 800);
        EXPECT_EQ(ink.outside, 0);
        if (c.where.x >= 0.0f) {
            // For "upper left" the box starts at (290, 240) and measures 700x240, so the expected
            // centre is (465, 268.8). The tolerance of 0.12 of each side allows 84 pixels across
            // and 28.8 down.
            const Vec2 expected = Vec2(from) + Vec2(to - from) * c.where;
            EXPECT_NEAR(ink.centroid.x, expected.x, 0.12f * static_cast<float>(to.x - from.x));
            EXPECT_NEAR(ink.centroid.y, expected.y, 0.12f * static_cast<float>(to.y - from.y));
        }
        // Lines of 48-pixel text stand about 56 pixels apart.
        EXPECT_GE(ink.bottom - ink.top, 56 * (c.minLines - 1) + 20);
    }
}

TEST_F(UiDrawTest, BoldTextCarriesMoreInk) {
    auto& rt = Place(*canvasObject, "Label", Vec2(640, 360), Vec2(1000, 200));
    auto& text = rt.Object().AddComponent<engine::Text>("Fare 120 coins");
    text.fontSize = 48;
    text.alignment = engine::TextAlignment::MiddleCenter;
    // The rectangle has a fixed size that bold type does not change, so one box serves both
    // counts.
    const auto [from, to] = PixelsOf(rt.CanvasBounds());
    const int regular = CountInk(Render(), from, to, 0).inside;
    text.bold = true;
    const int bold = CountInk(Render(), from, to, 0).inside;
    EXPECT_GT(bold, regular * 1.15);
}

struct FillCase {
    const char* name;
    engine::ImageType type;
    engine::FillMethod method;
    // The starting edge, numbered per method. In the cases below Radial360 uses 0 for bottom, 1
    // for right, 2 for top and 3 for left; Horizontal uses 0 for left and 1 for right; Vertical
    // uses 1 for top.
    int origin;
    bool clockwise;
    float amount;
    float coverage;  // of the image's pixels
    Vec2 side;       // where the covered part lies from the centre: -1, 0 or 1 per axis, y up
};

TEST_F(UiDrawTest, FilledImagesCoverTheirFraction) {
    using engine::FillMethod;
    using engine::ImageType;
    // Clockwise from the bottom leads towards the left, so a quarter covers the lower left, (-1,
    // -1). Three quarters clockwise from the left miss only the lower left, which pulls the centre
    // of the covered part to the upper right, (1, 1). Where both sides are 0 the position is not
    // checked.
    const FillCase cases[] = {
        {"radial quarter clockwise from the bottom", ImageType::Filled, FillMethod::Radial360, 0, true, 0.25f, 0.25f, Vec2(-1, -1)},
        {"radial quarter anticlockwise from the top", ImageType::Filled, FillMethod::Radial360, 2, false, 0.25f, 0.25f, Vec2(-1, 1)},
        {"radial half clockwise from the right", ImageType::Filled, FillMethod::Radial360, 1, true, 0.5f, 0.5f, Vec2(0, -1)},
        {"radial three quarters from the left", ImageType::Filled, FillMethod::Radial360, 3, true, 0.75f, 0.75f, Vec2(1, 1)},
        {"horizontal from the left", ImageType::Filled, FillMethod::Horizontal, 0, true, 0.3f, 0.3f, Vec2(-1, 0)},
        {"horizontal from the right", ImageType::Filled, FillMethod::Horizontal, 1, true, 0.3f, 0.3f, Vec2(1, 0)},
        {"vertical from the top", ImageType::Filled, FillMethod::Vertical, 1, true, 0.25f, 0.25f, Vec2(0, 1)},
        {"empty", ImageType::Filled, FillMethod::Radial360, 0, true, 0.0f, 0.0f, Vec2(0)},
        {"full", ImageType::Filled, FillMethod::Vertical, 0, true, 1.0f, 1.0f, Vec2(0)},
        {"simple images ignore the amount", ImageType::Simple, FillMethod::Radial360, 0, true, 0.25f, 1.0f, Vec2(0)},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Show(640, 360);
        // Blue on black, so the blue channel alone tells covered pixels from the rest. At half
        // scale the image takes 200x200 pixels, and the tolerance of 0.02 below amounts to 800 of
        // its 40000.
        Image& image = MakeImage("Gauge", Vec2(640, 360), Vec2(400, 400), Vec4(0, 0, 1, 1));
        image.type = c.type;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        const PixelImage pixels = Render();
        const auto [from, to] = PixelsOf(image.Object().GetComponent<engine::RectTransform>()->CanvasBounds());
        int covered = 0, total = 0;
        Vec2 sum(0.0f);
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                ++total;
                if (pixels.At(x, y).b < 0.5f) continue;
                ++covered;
                sum += Vec2(static_cast<float>(x), static_cast<float>(y));
            }
        }
        ASSERT_GT(total, 0);
        EXPECT_NEAR(static_cast<float>(covered) / static_cast<float>(total), c.coverage, 0.02f);
        if (c.side != Vec2(0.0f) && covered > 0) {
            const Vec2 centre = Vec2(from + to) * 0.5f;
            // A covered quarter has its mean about 50 pixels from the centre on both axes, and
            // three quarters about 17, so the limit of 10 holds for either. Pixel indices instead
            // of pixel centres shift the mean by half a pixel, well inside the tolerance of 3.
            const Vec2 offset = sum / static_cast<float>(covered) - centre;
            const Vec2 up(offset.x, -offset.y);  // window rows run down
            for (int axis = 0; axis < 2; ++axis) {
                // A side of 0 asks for balance on that axis. Otherwise the product is positive
                // only when the offset points the expected way: -50 * -1 = 50.
                if (c.side[axis] == 0.0f) EXPECT_NEAR(up[axis], 0.0f, 3.0f);
                else EXPECT_GT(up[axis] * c.side[axis], 10.0f);
            }
        }
    }
}

struct LookCase {
    const char* name;
    // Applied to the finished button before the frame is drawn; null leaves it as it is.
    std::function<void(SceneObject& button, engine::UiSystem& ui)> change;
    float brightness;  // of a white image over black
};

TEST_F(UiDrawTest, ButtonsAndGroupsChangeHowAnImageLooks) {
    // The groups are added to the button's own object, so a group has to affect the object it sits
    // on. White at alpha 0.5 over black gives 0.5.
    const LookCase cases[] = {
        {"plain", nullptr, 1.0f},
        {"pressed", [](SceneObject&, engine::UiSystem& system) { system.PointerDown(0, Vec2(640, 360)); }, 0.78f},
        {"not interactable", [](SceneObject& b, engine::UiSystem&) { b.GetComponent<engine::Button>()->interactable = false; }, 0.39f},
        {"in a locked group", [](SceneObject& b, engine::UiSystem&) { b.AddComponent<engine::CanvasGroup>().interactable = false; }, 0.39f},
        {"in a half-faded group", [](SceneObject& b, engine::UiSystem&) { b.AddComponent<engine::CanvasGroup>().alpha = 0.5f; }, 0.5f},
        {"in an invisible group", [](SceneObject& b, engine::UiSystem&) { b.AddComponent<engine::CanvasGroup>().alpha = 0.0f; }, 0.0f},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Show(320, 180);
        Image& image = MakeImage("Button", Vec2(640, 360), Vec2(400, 200), Vec4(1.0f));
        image.Object().AddComponent<engine::Button>();
        // The pressed case sends no release, so the frame shows the button held down. Its point,
        // (640, 360), is the centre of the button.
        if (c.change) c.change(image.Object(), *ui);
        const PixelImage pixels = Render();
        EXPECT_NEAR(Centre(pixels).g, c.brightness, 0.02f);
    }
}

TEST_F(UiDrawTest, AScrollViewClipsItsContent) {
    auto& view = Place(*canvasObject, "View", Vec2(640, 360), Vec2(400, 200));
    auto& scroll = view.Object().AddComponent<engine::ScrollRect>();
    // The position counts from the view's lower left corner, (440, 260), so the content spans 240
    // to 1440 across while the view spans 440 to 840. It overhangs on both sides and reaches past
    // the sample taken just right of the view.
    auto& content = Place(view.Object(), "Content", Vec2(400, 100), Vec2(1200, 200));
    scroll.content = &content;
    content.Object().AddComponent<Image>().color = Vec4(0, 1, 0, 1);
    PixelImage image = Render();
    const auto [from, to] = PixelsOf(view.CanvasBounds());
    EXPECT_GT(image.At(from.x + 2, (from.y + to.y) / 2).g, 0.9f);
    EXPECT_GT(image.At(to.x - 2, (from.y + to.y) / 2).g, 0.9f);
    EXPECT_LT(image.At(to.x + 4, (from.y + to.y) / 2).g, 0.1f);  // content that runs past the view
    // The same sample has to turn green without clipping, which proves that it was dark because of
    // the clip and not because no content reached it.
    scroll.clip = false;
    image = Render();
    EXPECT_GT(image.At(to.x + 4, (from.y + to.y) / 2).g, 0.9f);
}

TEST_F(UiDrawTest, PicturesKeepTheirOrientationAndAspect) {
    // Red, green on the top row; blue, white under them.
    const std::vector<std::uint8_t> quad{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(engine::TextureLibrary::Register("quad", 2, 2, quad));
    // White leaves the picture's own colours unchanged.
    Image& picture = MakeImage("Picture", Vec2(640, 360), Vec2(400, 400), Vec4(1.0f));
    picture.sprite = "quad";
    PixelImage image = Render();
    const auto [from, to] = PixelsOf(picture.Object().GetComponent<engine::RectTransform>()->CanvasBounds());
    // A quarter of the way in is the middle of one of the 2x2 picture's blocks, as far as possible
    // from the seams where neighbouring colours could blend.
    const glm::ivec2 quarter = (to - from) / 4;
    EXPECT_TRUE(Near(image.At(from.x + quarter.x, from.y + quarter.y), Vec4(1, 0, 0, 1), 0.02f));   // top left
    EXPECT_TRUE(Near(image.At(to.x - quarter.x, from.y + quarter.y), Vec4(0, 1, 0, 1), 0.02f));     // top right
    EXPECT_TRUE(Near(image.At(from.x + quarter.x, to.y - quarter.y), Vec4(0, 0, 1, 1), 0.02f));     // bottom left
    EXPECT_TRUE(Near(image.At(to.x - quarter.x, to.y - quarter.y), Vec4(1, 1, 1, 1), 0.02f));       // bottom right

    // A wide picture keeping its aspect fills a band across the middle of a square.
    ASSERT_TRUE(engine::TextureLibrary::Register("band", 4, 1, std::vector<std::uint8_t>(16, 255)));
    picture.sprite = "band";
    picture.preserveAspect = true;
    image = Render();
    const int middle = (from.x + to.x) / 2;
    EXPECT_GT(image.At(middle, (from.y + to.y) / 2).r, 0.9f);
    // Four to one in a 400-pixel square leaves a band 100 high, rows 150 to 250 from the top. A
    // quarter down is row 100, above the band, so it stays black. The old bounds still apply,
    // because keeping the aspect shrinks the drawing and not the rectangle.
    EXPECT_LT(image.At(middle, from.y + quarter.y).r, 0.1f);
    EXPECT_GT(image.At(from.x + 2, (from.y + to.y) / 2).r, 0.9f);
}

// Pixels whose 3 x 3 neighbourhood is all of one colour class, away from drawn edges.
template <typename F>
void ForSteadyPixels(const PixelImage& image, int step, F&& visit) {
    // Class 1 takes (1, 0.5, 0.1) and class 2 takes (0.6, 0.2, 0.9), whose red is too low for
    // class 1. The dark grey background falls to 0.
    const auto classOf = [&](int x, int y) {
        const Vec4 c = image.At(x, y);
        return c.r > 0.8f && c.g < 0.7f ? 1 : c.b > 0.8f && c.r > 0.4f ? 2 : 0;  // orange, purple, else
    };
    // The outermost rows and columns are left out so that the 3x3 neighbourhood stays inside the
    // image; step only thins out the samples.
    for (int y = 1; y + 1 < image.height; y += step) {
        for (int x = 1; x + 1 < image.width; x += step) {
            const int k = classOf(x, y);
            bool steady = true;
            for (int dy = -1; dy <= 1 && steady; ++dy)
                for (int dx = -1; dx <= 1 && steady; ++dx) steady = classOf(x + dx, y + dy) == k;
            // Pixels on an edge mix two colours and could belong to either element, so they are
            // not visited.
            if (steady) visit(x, y, k);
        }
    }
}

TEST_F(UiDrawTest, HitTestsAgreeWithWhatIsDrawnAtTwoWindowSizes) {
    // The second size is 4:3 instead of 16:9, so the scaler also has to cope with another aspect
    // ratio.
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(640, 480)}) {
        SCOPED_TRACE(size.x);
        Show(size.x, size.y);
        Image& background = MakeImage("Background", Vec2(640, 360), Vec2(100, 100), Vec4(0.2f, 0.2f, 0.2f, 1.0f));
        // Replaces the 100x100 size from MakeImage, so there is a graphic to hit behind the whole
        // window. It is created first and has to lie beneath the others.
        background.Object().GetComponent<engine::RectTransform>()->StretchToParent();
        Image& plain = MakeImage("Plain", Vec2(400, 300), Vec2(300, 120), Vec4(1.0f, 0.5f, 0.1f, 1.0f));
        plain.Object().AddComponent<engine::Button>();
        auto& turnedRect = Place(*canvasObject, "Turned", Vec2(900, 450), Vec2(260, 140));
        // Turned by 30 degrees, the element no longer fills its upright bounding box. A hit test
        // that used that box would claim background pixels near its corners.
        turnedRect.ObjectTransform().SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, 30.0f));
        Image& turned = turnedRect.Object().AddComponent<Image>();
        turned.color = Vec4(0.6f, 0.2f, 0.9f, 1.0f);
        turned.Object().AddComponent<engine::Button>();
        // A corner anchored button moves with the window's aspect.
        auto& corner = canvasObject->CreateChild("Corner").AddComponent<engine::RectTransform>();
        corner.Place(Vec2(1.0f, 0.0f), Vec2(160, 80), Vec2(-20, 20));
        Image& cornerImage = corner.Object().AddComponent<Image>();
        cornerImage.color = Vec4(1.0f, 0.5f, 0.1f, 1.0f);

        const PixelImage image = Render();
        int checked[3] = {0, 0, 0};
        ForSteadyPixels(image, 5, [&](int x, int y, int colour) {
            // The added 0.5 asks about the middle of the pixel rather than its corner.
            const Vec2 point = canvas->scaler.WindowToReference(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), window);
            const engine::Graphic* hit = ui->HitTest(point);
            // Two elements share the orange colour, so a hit on the corner image is accepted as it
            // is and any other orange pixel must belong to the plain one. The other two classes
            // have a single owner.
            const engine::Graphic* expected = colour == 1 ? (hit == &cornerImage ? hit : &plain) : colour == 2 ? &turned : &background;
            // A failed ASSERT leaves only this lambda call, so the walk goes on and the pixel is
            // not counted.
            ASSERT_EQ(hit, expected) << "at window pixel " << x << ", " << y;
            ++checked[colour];
        });
        // Without these minimums the test would pass if an element were missing or too few steady
        // pixels were found.
        EXPECT_GT(checked[0], 200);
        EXPECT_GT(checked[1], 200);
        EXPECT_GT(checked[2], 200);
    }
}

}  // namespace
}  // namespace rendertest
