#include "engine/ui/CanvasRegistry.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine {

CanvasRegistry::~CanvasRegistry() {
    // A canvas that outlives its runtime (held by a test) must not reach back here.
    for (Canvas* c : canvases_) c->registry_ = nullptr;
}

void CanvasRegistry::Add(Canvas& canvas) { canvases_.push_back(&canvas); }

void CanvasRegistry::Remove(Canvas& canvas) { std::erase(canvases_, &canvas); }

}  // namespace engine
