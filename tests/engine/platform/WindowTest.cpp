#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/platform/OffscreenWindowFixture.h"

namespace engine {
namespace {

using WindowTest = testsupport::OffscreenWindowFixture;

std::array<unsigned char, 4> ClearAndRead(float r, float g, float b, int x, int y) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

void ExpectPixel(const std::array<unsigned char, 4>& pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel[0], r, 1);
    EXPECT_NEAR(pixel[1], g, 1);
    EXPECT_NEAR(pixel[2], b, 1);
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(WindowTest, OpensAnOpenGlEs3ContextThatReadsBackItsClearColour) {
    EXPECT_TRUE(window->IsOffscreen());
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES 3"), std::string::npos) << version;
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(1280, 720));
    EXPECT_EQ(window->Size(), glm::ivec2(1280, 720));
    ExpectPixel(ClearAndRead(0.2f, 0.4f, 0.6f, 640, 360), 51, 102, 153);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowTest, AnOffscreenResizeBringsADrawableOfTheNewSizeAndKeepsTheContext) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::uint32_t oldId = window->Id();

    ASSERT_TRUE(window->SetSize(1920, 1080));
    EXPECT_TRUE(window->Resized());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(1920, 1080));
    EXPECT_EQ(window->InputDevice().WindowSize(), Vec2(1920.0f, 1080.0f));
    // The far corner exists only in a drawable of the new size.
    ExpectPixel(ClearAndRead(1.0f, 0.0f, 0.0f, 1900, 1060), 255, 0, 0);
    EXPECT_TRUE(glIsTexture(texture));

    // Events for the window it replaced are not this window's.
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    SDL_Event stale{};
    stale.type = SDL_WINDOWEVENT;
    stale.window.windowID = oldId;
    stale.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(stale);
    Pump();
    EXPECT_TRUE(window->QuitRequested());
    EXPECT_TRUE(window->HasFocus());
}

TEST_F(WindowTest, BadSizesAndASecondWindowAreRefusedWithOneLine) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {{"zero width", 0, 720}, {"negative height", 1280, -1}, {"too wide", 20000, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        window.reset();  // so that only the size can be at fault
        EXPECT_EQ(Window::Open({.width = c.width, .height = c.height, .offscreen = true}), nullptr);
        EXPECT_TRUE(Log::Contains("window: cannot open a window of"));
        window = Window::Open({.offscreen = true});
        ASSERT_NE(window, nullptr);
        Log::Clear();
        EXPECT_FALSE(window->SetSize(c.width, c.height));
        EXPECT_TRUE(Log::Contains("window: cannot resize the window to"));
        EXPECT_EQ(window->Size(), glm::ivec2(1280, 720));
    }
    Log::Clear();
    EXPECT_EQ(Window::Open({.offscreen = true}), nullptr);
    EXPECT_TRUE(Log::Contains("window: cannot open a second window"));
    EXPECT_EQ(Log::Snapshot().size(), 1u);
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreenAndStayTheWindowsOwn) {
    EXPECT_FALSE(window->IsFullscreen());
    Push(Key(SDL_KEYDOWN, SDLK_F11));
    Pump();
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_FALSE(Rt().input.GetKeyDown("f11"));

    SDL_Event repeat = Key(SDL_KEYDOWN, SDLK_F11);
    repeat.key.repeat = 1;
    Push(repeat);
    Pump();
    EXPECT_TRUE(window->IsFullscreen()) << "a held key must not flip it back";

    Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    Pump();
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_FALSE(Rt().input.GetKey("return"));

    // Return without Alt is an ordinary key.
    Push(Key(SDL_KEYDOWN, SDLK_RETURN));
    Pump();
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_TRUE(Rt().input.GetKeyDown("return"));
}

TEST_F(WindowTest, ClosingOrAQuitEventRequestsQuit) {
    for (bool closeWindow : {true, false}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "quit event");
        window.reset();
        window = Window::Open({.offscreen = true});
        ASSERT_NE(window, nullptr);
        Pump();
        EXPECT_FALSE(window->QuitRequested());
        if (closeWindow) {
            Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
        } else {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            Push(quit);
        }
        Pump();
        EXPECT_TRUE(window->QuitRequested());
    }
}

TEST_F(WindowTest, LosingFocusMutesTheSoundDeviceAndRegainingItUnmutes) {
    std::unique_ptr<SdlAudioOutput> opened = SdlAudioOutput::Open();
    ASSERT_NE(opened, nullptr);
    SdlAudioOutput& output = *opened;
    output.SetDevicePaused(true);
    AudioSystem& audio = AudioSystem::Current();
    audio.SetOutput(std::move(opened));
    audio.SetMasterVolume(0.5f);
    AudioSource& source = SceneObject::Create("Hum").AddComponent<AudioSource>(AudioSourceDesc{
        .clip = MakeClip("hum", std::vector<float>(4800, 1.0f), output.SampleRate()), .loop = true});
    source.Play();
    Frames(1);

    std::vector<bool> heard;
    window->SetFocusListener([&](bool focused) { heard.push_back(focused); });
    std::vector<float> buffer(64 * static_cast<std::size_t>(output.Channels()));

    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Pump();
    EXPECT_FALSE(window->HasFocus());
    EXPECT_TRUE(window->FocusLost());
    EXPECT_TRUE(output.DeviceMuted());
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.5f) << "the master volume is the game's";
    output.FillBuffer(buffer);
    for (float s : buffer) ASSERT_EQ(s, 0.0f);

    Pump();
    EXPECT_FALSE(window->FocusLost()) << "the flag is for the pump it happened in";
    EXPECT_TRUE(output.DeviceMuted());

    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Pump();
    EXPECT_TRUE(window->HasFocus());
    EXPECT_TRUE(window->FocusGained());
    EXPECT_FALSE(output.DeviceMuted());
    output.FillBuffer(buffer);
    for (float s : buffer) ASSERT_NEAR(s, 0.5f, 1e-6f);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// A phone's lifecycle through SDL's queue: the first of each will/did pair acts, the device is
// muted while away, the listener hears each change once, low memory is logged and the
// system ending the app asks it to quit.
TEST_F(WindowTest, GoingToTheBackgroundMutesAndTellsTheListenerAndComingBackUndoesIt) {
    std::unique_ptr<SdlAudioOutput> opened = SdlAudioOutput::Open();
    ASSERT_NE(opened, nullptr);
    SdlAudioOutput& output = *opened;
    output.SetDevicePaused(true);
    AudioSystem::Current().SetOutput(std::move(opened));
    std::vector<bool> heard;
    window->SetLifecycleListener([&](bool away) { heard.push_back(away); });
    auto push = [&](SDL_EventType type) {
        SDL_Event e{};
        e.type = type;
        Push(e);
    };
    struct Step {
        std::vector<SDL_EventType> events;
        bool away;
        std::vector<bool> heard;
    };
    const std::vector<Step> steps = {
        {{SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}, true, {true}},
        {{}, true, {true}},
        {{SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND}, false, {true, false}},
        {{SDL_APP_DIDENTERBACKGROUND}, true, {true, false, true}},
        {{SDL_APP_DIDENTERFOREGROUND}, false, {true, false, true, false}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        for (SDL_EventType type : steps[i].events) push(type);
        Pump();
        EXPECT_EQ(window->InBackground(), steps[i].away);
        EXPECT_EQ(output.DeviceMuted(), steps[i].away);
        EXPECT_EQ(heard, steps[i].heard);
    }
    Log::Clear();
    push(SDL_APP_LOWMEMORY);
    Pump();
    EXPECT_TRUE(Log::Contains("low on memory"));
    EXPECT_FALSE(window->QuitRequested());
    push(SDL_APP_TERMINATING);
    Pump();
    EXPECT_TRUE(window->QuitRequested());
}

}  // namespace
}  // namespace engine
