#pragma once

#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Canvas;

// Every canvas of one runtime, active or not, in creation order: the UI walks this
// instead of every scene object to find them. Made on first use, destroyed with its runtime.
class CanvasRegistry : public RuntimeSystem {
public:
    ~CanvasRegistry() override;
    // The current runtime's registry, made on first use.
    static CanvasRegistry& Current() { return Runtime::Current().System<CanvasRegistry>(); }

    const std::vector<Canvas*>& Canvases() const { return canvases_; }

private:
    friend class Canvas;
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

    std::vector<Canvas*> canvases_;
};

}  // namespace engine
