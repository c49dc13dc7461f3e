#pragma once

#include <string>

namespace engine {

// Where a scene load's progress holds once it is built, until the scene may activate.
inline constexpr float kSceneLoadedProgress = 0.9f;

// An operation that finishes over several frames: a scene load, a web request.
// Scene loads report 0 to 0.9 while loading, hold at 0.9 while activation is
// held, and reach 1 when the scene is active.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // True when the operation ended without its result (an unknown scene, a failed request).
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

    bool AllowActivation() const { return allowActivation_; }
    void SetAllowActivation(bool allow) { allowActivation_ = allow; }

    void SetProgress(float p) { progress_ = p; }
    void Finish() {
        progress_ = 1.0f;
        done_ = true;
    }
    void Fail(std::string error) {
        error_ = std::move(error);
        failed_ = true;
        done_ = true;
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    bool allowActivation_ = true;
    std::string error_;
};

}  // namespace engine
