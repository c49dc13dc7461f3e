#pragma once

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <typename T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (SceneObject* o : AllObjects()) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* o : AllObjects()) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
