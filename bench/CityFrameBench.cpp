// What one frame of the city costs to draw, at the window's usual size, on whatever OpenGL ES
// the machine has (Mesa's software renderer here): the ride under way with its traffic, the
// taxi riding the streets, the frame drawn and finished.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/Autopilot.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Quality.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/traffic/TrafficManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1280, kHeight = 720;

// An offscreen window with a current OpenGL ES 3.0 context, and a data folder, both gone at the end.
class Surroundings {
public:
    Surroundings() : data_(std::filesystem::temp_directory_path() / ("pedicab-cityframe-" + std::to_string(::getpid()))) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        started_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    ~Surroundings() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    bool Ok() const { return context_ != nullptr; }
    const std::filesystem::path& Data() const { return data_; }

private:
    std::filesystem::path data_;
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Frames of the ride in `scene` at quality `state.range(0)`: each iteration times the drawing
// of one frame to its end on the GPU; the simulation between frames is left out.
void CityFrame(benchmark::State& state, const char* scene) {
    engine::Log::SetEcho(false);
    Surroundings around;
    if (!around.Ok()) return state.SkipWithError("no offscreen OpenGL ES context");
    {
        engine::Runtime runtime(engine::RuntimeOptions{.dataFolder = around.Data()});
        content::RegisterAll(runtime);
        std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create(runtime);
        if (!renderer) return state.SkipWithError("no renderer");
        // Drawn only where timed.
        runtime.RemoveSystem(*renderer);
        engine::Quality::SetLevel(static_cast<int>(state.range(0)));
        runtime.scenes.LoadNow(scene);
        for (int i = 0; i < 60 && !(game::GamePlayScript::_instance && game::GamePlayScript::_instance->Started()); ++i)
            runtime.Frame(kFrame);
        if (!game::SpawnHandler::Selected_Taxi) return state.SkipWithError("the ride did not start");
        std::ostringstream log;
        app::Autopilot pilot(runtime, log);
        const auto ride = [&] {
            pilot.Step(kFrame);
            runtime.Frame(kFrame);
        };
        for (int i = 0; i < 120; ++i) ride();
        if (auto* traffic = packages::traffic::TrafficManager::instance.Get()) traffic->FillNow();
        for (int i = 0; i < 30; ++i) ride();
        renderer->RenderFrame();  // makes the batches and the shadow map
        glFinish();
        double drawCalls = 0.0, triangles = 0.0;
        for (auto _ : state) {
            state.PauseTiming();
            ride();
            state.ResumeTiming();
            renderer->RenderFrame();
            glFinish();
            const engine::RenderStats& stats = renderer->LastFrameStats();
            drawCalls += stats.drawCalls;
            triangles += static_cast<double>(stats.triangles);
        }
        const double frames = static_cast<double>(state.iterations());
        if (drawCalls == 0.0) state.SkipWithError("nothing was drawn");
        state.counters["drawCalls"] = drawCalls / frames;
        state.counters["triangles"] = triangles / frames;
        pilot.Release();
    }
}

BENCHMARK_CAPTURE(CityFrame, day, "CityDay")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CityFrame, night, "CityNight")->Arg(0)->Arg(3)->Arg(5)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
