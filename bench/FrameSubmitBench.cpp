/*
 * Measures what it costs to hand a frame to OpenGL ES, with the GPU's work kept out by a glFinish
 * while the timer is paused. One scene of 2000 boxes is drawn through the engine's renderer, and
 * again as a single hand-written draw call that serves as the floor to compare with. A third
 * figure comes from running the engine benchmark in a child process and reading its JSON report,
 * and a fourth benchmark draws the demo scene. Each one opens its own offscreen window first,
 * since the GL calls need a current context.
 */
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/RenderDemoScene.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

using engine::Vec3;
using engine::Vec4;

constexpr int kObjects = 2000;
// Set by RunNoopChild in the child's environment and looked up at the registration of
// FrameSubmit/noop, so an ordinary run doesn't list that benchmark.
constexpr const char* kNoopChild = "PEDICAB_BENCH_NOOP_CHILD";
constexpr int kWidth = 1280, kHeight = 720;

// An offscreen window with a current OpenGL ES 3.0 context.
class BenchWindow {
public:
    // The order matters: SDL picks its video driver when the subsystem starts, and the GL
    // attributes apply only to windows created after they are set. A failing step leaves context_
    // null, which callers see through Ok().
    BenchWindow() {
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
    // Undoes the constructor in reverse and skips whatever was never reached, so a half-opened
    // window cleans up too.
    ~BenchWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Ok() const { return context_ != nullptr; }

private:
    // Kept apart from window_, because the subsystem must also be shut down when it started but no
    // window came.
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Where the i-th box stands: a 50 x 40 grid on the ground, all in front of the camera.
engine::Mat4 Placement(int i) {
    // The column is i % 50 and the row i / 50, at a pitch of 1.6. Box 1234 is column 34, row 24: x
    // = 54.4 - 39.2 = 15.2 and z = 38.4 + 4 = 42.4. Over all 2000 boxes x runs from -39.2 to 39.2,
    // centred on the camera, and z from 4 to 66.4.
    const Vec3 p(static_cast<float>(i % 50) * 1.6f - 39.2f, 0.5f, static_cast<float>(i / 50) * 1.6f + 4.0f);
    return glm::translate(engine::Mat4(1.0f), p);
}

// Static boxes in four paints under a sun without shadows, seen by one camera.
void BuildScene() {
    engine::SceneObject& camera = engine::SceneObject::Create("Camera");
    // FrameSubmitBare repeats this position, the 40 degree pitch and the 70 degree field of view
    // by hand, so a change here has to be made there as well.
    camera.transform.SetPosition(Vec3(0.0f, 30.0f, -25.0f));
    camera.transform.SetRotation(engine::EulerDegrees(40.0f, 0.0f, 0.0f));
    camera.AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 70.0f, .clearFlags = engine::CameraClear::SolidColor});
    engine::SceneObject& sun = engine::SceneObject::Create("Sun");
    sun.transform.SetRotation(engine::EulerDegrees(50.0f, 30.0f, 0.0f));
    sun.AddComponent<engine::Light>(engine::LightDesc{.type = engine::LightType::Directional});
    const auto box = engine::Mesh::Box(Vec3(1.0f));
    // The four materials are shared by reference, 500 boxes to each, rather than made anew per
    // box. Their red runs 0.2, 0.4, 0.6, 0.8.
    std::vector<engine::MaterialRef> paints;
    for (int k = 0; k < 4; ++k)
        paints.push_back(std::make_shared<engine::Material>(engine::Material{.color = Vec4(0.2f * static_cast<float>(k + 1), 0.5f, 0.6f, 1.0f)}));
    for (int i = 0; i < kObjects; ++i) {
        engine::SceneObject& o = engine::SceneObject::Create("Box");
        // Column 3 of a glm matrix holds its translation, so the engine's boxes stand exactly
        // where the bare benchmark puts its own.
        o.transform.SetPosition(Vec3(Placement(i)[3]));
        o.AddComponent<engine::MeshFilter>(box);
        o.AddComponent<engine::Renderer>(engine::RendererDesc{.material = paints[static_cast<std::size_t>(i % 4)], .isStatic = true});
    }
}

struct ChildFigure {
    double seconds = 0.0;  // per iteration
    double drawCalls = 0.0;
};

// Runs the benchmark `name` in a child process on Mesa's no-op driver and reads its figure.
std::optional<ChildFigure> RunNoopChild(const std::string& name) {
    // The child's standard output is tied to a pipe, read to its end and parsed as the benchmark
    // library's JSON report. Every failure on the way gives an empty result, which FrameSubmitCpu
    // turns into a skipped benchmark.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The anchors keep the child to this one benchmark, with or without a suffix such as
    // "/iterations:1". Without the filter the child would also run FrameSubmit/cpu, which starts a
    // child itself.
    const std::string filter = "--benchmark_filter=^" + name + "(/|$)";
    std::vector<std::string> args = {"pedicab-bench", filter, "--benchmark_format=json"};
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must neither grow nor go away before
    // the spawn. The same holds for env and envp below.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The two switches come ahead of the inherited variables, so a lookup that stops at the first
    // match finds them even if the parent's environment sets the same names.
    std::vector<std::string> env = {"GALLIUM_NOOP=1", std::string(kNoopChild) + "=1"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // /proc/self/exe is the running program itself, so the child has the same benchmarks whatever
    // path or directory the parent was started from.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's write end is closed by now; while it stayed open, the read below would never
    // see the end of the stream.
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        // Reads before waiting: a child whose report overfills the pipe would block in its write,
        // and a parent already in waitpid would wait for it forever.
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // waitpid runs only after a successful spawn, and a child that ended by a signal or with a
    // nonzero code gives no figure.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    // With exceptions switched off, malformed text comes back as a discarded value, tested on the
    // next line.
    const nlohmann::json report = nlohmann::json::parse(output, nullptr, false);
    if (report.is_discarded() || !report.contains("benchmarks") || report["benchmarks"].empty()) return std::nullopt;
    const nlohmann::json& run = report["benchmarks"][0];
    // A benchmark that called SkipWithError still gets an entry in the report, marked by this
    // flag, so a clean exit code alone doesn't prove there is a figure.
    if (run.value("error_occurred", false) || !run.contains("real_time")) return std::nullopt;
    const std::string unit = run.value("time_unit", "ns");
    // Units per second, to bring the time back to seconds: 850 with unit "us" becomes 850 / 1e6 =
    // 0.00085 s.
    const double perSecond = unit == "s" ? 1.0 : unit == "ms" ? 1e3 : unit == "us" ? 1e6 : 1e9;
    return ChildFigure{run["real_time"].get<double>() / perSecond, run.value("drawCalls", 0.0)};
}

// CPU time to submit one frame of 2 000 visible static boxes through the renderer.
void FrameSubmitEngine(benchmark::State& state) {
    engine::Log::SetEcho(false);
    // Declared before the runtime and the renderer, hence destroyed after them, so the context is
    // still there while they are torn down.
    BenchWindow window;
    if (!window.Ok()) return state.SkipWithError("no offscreen OpenGL ES context");
    engine::Runtime runtime;
    {
        std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create(runtime, {.drawUi = false});
        if (!renderer) return state.SkipWithError("no renderer");
        engine::Quality::SetLevel(2);  // full resolution, no antialiasing; this sun casts no shadows
        BuildScene();
        runtime.Frame(1.0f / 60.0f);  // places the objects and builds the batches
        // Drains the work of the setup frame, which would otherwise still be queued when the first
        // timed iteration starts.
        glFinish();
        for (auto _ : state) {
            // The loop calls no Runtime::Frame, so the timed part is the rendering call without a
            // step of the runtime.
            renderer->RenderFrame();
            state.PauseTiming();
            glFinish();  // the GPU's share stays out of the figure
            state.ResumeTiming();
        }
        const engine::RenderStats& stats = renderer->LastFrameStats();
        // User counters become plain fields of the JSON report. RunNoopChild reads this one by its
        // name, and would fall back to 0 if it were renamed here alone.
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        if (stats.drawCalls == 0 || stats.triangles == 0) state.SkipWithError("nothing was drawn");
    }
    runtime.scenes.UnloadAll();
}

// The text begins right behind the opening parenthesis because GLSL ES wants #version on the very
// first line.
const char* const kBareVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
out vec3 vNormal;
void main() {
    vNormal = aNormal;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
// Brightness is 0.4 plus the cosine to the sun, cut off at 0 for faces turned away. With uSun at
// (0.3, 0.8, 0.5), about unit length, a top face gets 0.4 + 0.8 = 1.2 and so the colour (0.48,
// 0.6, 0.72).
const char* const kBareFragment = R"(#version 300 es
precision highp float;
uniform vec3 uSun;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    fragColor = vec4(vec3(0.4, 0.5, 0.6) * (0.4 + max(dot(normalize(vNormal), uSun), 0.0)), 1.0);
}
)";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same triangles, already in world space, drawn with one call and no engine.
void FrameSubmitBare(benchmark::State& state) {
    BenchWindow window;
    if (!window.Ok()) return state.SkipWithError("no offscreen OpenGL ES context");
    struct Vertex {
        float position[3];
        float normal[3];
        float uv[2];
    };
    const auto box = engine::Mesh::Box(Vec3(1.0f));
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < kObjects; ++i) {
        // Each box's indices count from 0, so they are shifted by the number of vertices already
        // stored.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const engine::Mat4 m = Placement(i);
        for (std::size_t v = 0; v < box->vertices.size(); ++v) {
            const Vec3 p = Vec3(m * Vec4(box->vertices[v], 1.0f));
            // Placement only translates, so the normals stay valid as they are; a rotation or
            // uneven scale there would have to be applied here too.
            const Vec3 n = box->normals[v];
            vertices.push_back(Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {box->uvs[v].x, box->uvs[v].y}});
        }
        for (std::uint32_t index : box->indices) indices.push_back(base + index);
    }
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kBareVertex), fs = Compile(GL_FRAGMENT_SHADER, kBareFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLuint vao = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    // The vertex array records the element buffer and the attribute layout bound from here on,
    // which is why binding it alone is enough inside the loop.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment. A vertex is 8
    // floats, so the stride is 32 bytes and the normal starts at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    // The camera looks along +z, while glm::perspective expects the view down -z. The inverse
    // brings a point 10 units ahead to z = +10, and the scale flips it to -10.
    const engine::Mat4 view = glm::scale(engine::Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) *
                              glm::inverse(glm::translate(engine::Mat4(1.0f), Vec3(0.0f, 30.0f, -25.0f)) *
                                           glm::mat4_cast(engine::EulerDegrees(40.0f, 0.0f, 0.0f)));
    const engine::Mat4 viewProjection =
        glm::perspective(glm::radians(70.0f), static_cast<float>(kWidth) / kHeight, 0.3f, 1000.0f) * view;
    glUseProgram(program);
    // Uniform values belong to the program and outlast the glUseProgram calls in the loop, so they
    // are set just once, after linking and with the program in use.
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3f(glGetUniformLocation(program, "uSun"), 0.3f, 0.8f, 0.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // With culling on, triangles that run clockwise on screen are the ones kept; GL's default is
    // the other way round.
    glFrontFace(GL_CW);
    glFinish();
    for (auto _ : state) {
        // Binding, viewport, clear and program are set again in each iteration, so the figure
        // covers a whole frame's calls and not just the draw.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = 1;
    state.counters["triangles"] = static_cast<double>(indices.size() / 3);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
}

// The demo scene's frame at quality 3, for its draw calls and triangles.
void FrameSubmitDemo(benchmark::State& state) {
    engine::Log::SetEcho(false);
    BenchWindow window;
    if (!window.Ok()) return state.SkipWithError("no offscreen OpenGL ES context");
    engine::Runtime runtime;
    {
        std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create(runtime);
        if (!renderer) return state.SkipWithError("no renderer");
        engine::Quality::SetLevel(3);
        runtime.scenes.Register(content::RenderDemoSceneDesc());
        runtime.scenes.LoadNow("RenderDemo");
        // Ten frames run before the clock starts, so loading and the first frames stay out of the
        // figure.
        for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
        glFinish();
        for (auto _ : state) {
            renderer->RenderFrame();
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
        const engine::RenderStats& stats = renderer->LastFrameStats();
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.triangles);
        if (stats.drawCalls == 0 || stats.triangles == 0) state.SkipWithError("nothing was drawn");
    }
    runtime.scenes.UnloadAll();
}

// The engine's own share of FrameSubmit/engine: the same frame on Mesa's no-op driver
// (GALLIUM_NOOP), which takes every GL call and draws nothing, so that neither the
// rasterizer nor a wait is in the figure. Mesa reads that switch once per process, so the
// figure comes from a run of this program in a child process.
void FrameSubmitCpu(benchmark::State& state) {
    const std::optional<ChildFigure> child = RunNoopChild("FrameSubmit/noop");
    if (!child) return state.SkipWithError("the no-op driver's run gave no figure");
    // Reports the child's time per iteration as this iteration's own; the time spent starting and
    // waiting for the child doesn't count.
    for (auto _ : state) state.SetIterationTime(child->seconds);
    state.counters["drawCalls"] = child->drawCalls;
    if (child->drawCalls <= 0) state.SkipWithError("nothing was submitted");
}

BENCHMARK(FrameSubmitEngine)->Name("FrameSubmit/engine")->Unit(benchmark::kMicrosecond);
// The child's run: FrameSubmit/engine's frame, on the no-op driver.
[[maybe_unused]] const bool kNoopRun =
    std::getenv(kNoopChild) &&
    benchmark::RegisterBenchmark("FrameSubmit/noop", FrameSubmitEngine)->Unit(benchmark::kMicrosecond) != nullptr;
// The child's figure is already an average over its iterations, so a single one is enough here,
// and manual time makes the library take it from SetIterationTime.
BENCHMARK(FrameSubmitCpu)->Name("FrameSubmit/cpu")->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameSubmitBare)->Name("FrameSubmit/bare")->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameSubmitDemo)->Name("FrameSubmit/demo")->Unit(benchmark::kMicrosecond);

}  // namespace
