/*
 * Collects keys, virtual buttons and axes, touches and mouse events into a state that game code
 * queries by name during a frame. BeginFrame retires the last frame's edges and deltas, so it has
 * to run before new events are fed in; Update then eases the two smoothed key axes and runs the
 * hook. Queries read the stored state and combine devices with virtual controls as they are asked.
 * Capture and Restore copy that state out and back, while Reset clears input that is in progress.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/input/InputState.h"
#include "engine/math/MathUtil.h"

namespace engine {
namespace {

// At 3 per second a held key takes a third of a second to bring its axis from 0 to 1.
constexpr float kAxisSensitivity = 3.0f;  // per second toward a held key's target
constexpr float kAxisGravity = 3.0f;      // per second back to 0
constexpr float kMouseAxisScale = 0.1f;   // reference pixels to axis units

struct KeyAxis {
    std::string_view name;
    std::array<std::string_view, 2> positive;
    std::array<std::string_view, 2> negative;  // empty names are unused slots
};

constexpr std::array<KeyAxis, 3> kKeyAxes{{
    {"Horizontal", {"d", "right"}, {"a", "left"}},
    {"Vertical", {"w", "up"}, {"s", "down"}},
    {"Jump", {"space", ""}, {"", ""}},
}};

const KeyAxis* FindKeyAxis(std::string_view name) {
    for (const KeyAxis& axis : kKeyAxes) {
        if (axis.name == name) return &axis;
    }
    return nullptr;
}

// Key names are stored and looked up in lower case, so "Space" and "space" are one key. The cast
// to unsigned char is needed because std::tolower is undefined for negative char values.
std::string KeyName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Finished touches stay in the list until the next BeginFrame so that their last phase can be
// read; this tells them from fingers still down.
bool IsLive(const Touch& touch) { return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled; }

float SmoothAxis(float value, float target, float deltaSeconds) {
    if (target == 0.0f) return MoveTowards(value, 0.0f, kAxisGravity * deltaSeconds);
    if (value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;  // snap on reversing
    return MoveTowards(value, target, kAxisSensitivity * deltaSeconds);
}

// Drops what was released and clears this frame's down/up on what is still held.
template <typename States>
void EndFrame(States& states) {
    // An entry released last frame was kept so its up flag could be seen for that frame; erasing
    // it now ends that.
    std::erase_if(states, [](const auto& entry) { return !entry.second.held; });
    for (auto& entry : states) entry.second.down = entry.second.up = false;
}

}  // namespace

void Input::Press(PressState& state) {
    // Repeated press events for a held key are ignored, so down is raised once per press.
    if (state.held) return;
    state.held = true;
    state.down = true;
}

void Input::Release(PressState& state) {
    if (!state.held) return;
    state.held = false;
    // The down flag is left as it is, so a tap that starts and ends within one frame reports both
    // edges.
    state.up = true;
}

const Input::PressState* Input::Find(const NamedStates& states, std::string_view name) {
    const auto it = states.find(name);
    return it == states.end() ? nullptr : &it->second;
}

const Input::PressState* Input::FindKey(std::string_view name) const { return Find(keys_, KeyName(name)); }

void Input::BeginFrame() {
    EndFrame(keys_);
    EndFrame(virtualButtons_);
    EndFrame(mouseButtons_);
    // Dropping finished touches comes before pending ones become Ended, or the latter would vanish
    // unseen. A tap within one frame thus reads Began in that frame, Ended in the next, and is
    // gone in the one after.
    std::erase_if(touches_, [](const Touch& touch) { return !IsLive(touch); });
    for (Touch& touch : touches_) {
        touch.phase = IsPendingUp(touch.fingerId) ? TouchPhase::Ended : TouchPhase::Stationary;
        touch.deltaPosition = Vec2(0.0f);
    }
    // Cleared after the loop above, which still consults it through IsPendingUp.
    pendingUps_.clear();
    touchBegan_ = false;
    pointerDelta_ = Vec2(0.0f);
    scroll_ = 0.0f;
}

void Input::PressKey(std::string_view name) { Press(keys_[KeyName(name)]); }

void Input::ReleaseKey(std::string_view name) {
    const auto it = keys_.find(KeyName(name));
    if (it != keys_.end()) Release(it->second);
}

bool Input::GetKey(std::string_view name) const {
    const PressState* state = FindKey(name);
    return state && state->held;
}

bool Input::GetKeyDown(std::string_view name) const {
    const PressState* state = FindKey(name);
    return state && state->down;
}

bool Input::GetKeyUp(std::string_view name) const {
    const PressState* state = FindKey(name);
    return state && state->up;
}

// Counts keys, mouse buttons and new touches; virtual buttons do not take part.
bool Input::AnyKeyDown() const {
    const auto down = [](const auto& entry) { return entry.second.down; };
    return touchBegan_ || std::any_of(keys_.begin(), keys_.end(), down) ||
           std::any_of(mouseButtons_.begin(), mouseButtons_.end(), down);
}

bool Input::AnyKey() const {
    const auto held = [](const auto& entry) { return entry.second.held; };
    return std::any_of(keys_.begin(), keys_.end(), held) ||
           std::any_of(mouseButtons_.begin(), mouseButtons_.end(), held) ||
           std::any_of(touches_.begin(), touches_.end(), IsLive);
}

float Input::RawKeyAxis(std::string_view name) const {
    const KeyAxis* axis = FindKeyAxis(name);
    if (!axis) return 0.0f;
    const auto anyHeld = [this](const std::array<std::string_view, 2>& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [this](std::string_view key) { return !key.empty() && GetKey(key); });
    };
    // Opposite keys held together cancel out: 1 - 1 = 0. Two keys on the same side still count as
    // 1.
    return (anyHeld(axis->positive) ? 1.0f : 0.0f) - (anyHeld(axis->negative) ? 1.0f : 0.0f);
}

// A virtual axis, once set, overrides the device even at 0, until it is cleared. The exception is
// when both are non-zero and the device is stronger: virtual 0.3 against key -1 gives -1, but
// virtual 0 against key -1 gives 0.
float Input::Combine(std::string_view name, float deviceValue) const {
    const auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end()) return deviceValue;
    const float virtualValue = it->second;
    if (virtualValue != 0.0f && deviceValue != 0.0f && std::abs(deviceValue) > std::abs(virtualValue)) {
        return deviceValue;
    }
    return virtualValue;
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return Combine(name, horizontal_);
    if (name == "Vertical") return Combine(name, vertical_);
    // Axes without smoothing fall through to their raw value, so "Jump" and the mouse axes read
    // the same from both getters.
    return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) const {
    // Pointer travel is scaled but not clamped: 25 pixels in a frame read as 2.5.
    if (name == "Mouse X") return Combine(name, pointerDelta_.x * kMouseAxisScale);
    if (name == "Mouse Y") return Combine(name, pointerDelta_.y * kMouseAxisScale);
    if (name == "Mouse ScrollWheel") return Combine(name, scroll_);
    return Combine(name, RawKeyAxis(name));
}

void Input::SetVirtualAxis(std::string_view name, float value) {
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    const auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end()) {
        virtualAxes_.emplace(std::string(name), clamped);
    } else {
        it->second = clamped;
    }
}

void Input::ClearVirtualAxis(std::string_view name) {
    const auto it = virtualAxes_.find(name);
    if (it != virtualAxes_.end()) virtualAxes_.erase(it);
}

void Input::SetVirtualButton(std::string_view name, bool pressed) {
    auto it = virtualButtons_.find(name);
    if (it == virtualButtons_.end()) {
        // Releasing a button that has no entry must not create one, as there is no press to end.
        if (!pressed) return;
        it = virtualButtons_.emplace(std::string(name), PressState{}).first;
    }
    if (pressed) {
        Press(it->second);
    } else {
        Release(it->second);
    }
}

// Lets key axes answer as buttons, with keys of either side counting. The member pointer selects
// held, down or up, so the three GetButton queries share this search.
bool Input::AnyAxisKey(std::string_view name, bool PressState::*flag) const {
    const KeyAxis* axis = FindKeyAxis(name);
    if (!axis) return false;
    const auto test = [this, flag](std::string_view key) {
        const PressState* state = key.empty() ? nullptr : FindKey(key);
        return state && state->*flag;
    };
    return std::any_of(axis->positive.begin(), axis->positive.end(), test) ||
           std::any_of(axis->negative.begin(), axis->negative.end(), test);
}

bool Input::GetButton(std::string_view name) const {
    const PressState* state = Find(virtualButtons_, name);
    return (state && state->held) || AnyAxisKey(name, &PressState::held);
}

bool Input::GetButtonDown(std::string_view name) const {
    const PressState* state = Find(virtualButtons_, name);
    return (state && state->down) || AnyAxisKey(name, &PressState::down);
}

bool Input::GetButtonUp(std::string_view name) const {
    const PressState* state = Find(virtualButtons_, name);
    return (state && state->up) || AnyAxisKey(name, &PressState::up);
}

Touch* Input::FindLiveTouch(int fingerId) {
    for (Touch& touch : touches_) {
        // The live check matters because a finger that ended and came down again in one frame has
        // two entries with the same id; the finished one must be passed over.
        if (touch.fingerId == fingerId && IsLive(touch)) return &touch;
    }
    return nullptr;
}

bool Input::IsPendingUp(int fingerId) const {
    return std::find(pendingUps_.begin(), pendingUps_.end(), fingerId) != pendingUps_.end();
}

// The touch must be an element of touches_, since it is compared by address with the first live
// one.
void Input::MoveTouch(Touch& touch, Vec2 position) {
    const Vec2 delta = position - touch.position;
    // The first finger still down drives the mouse axes, as a phone's emulated mouse would.
    const auto first = std::find_if(touches_.begin(), touches_.end(), IsLive);
    if (first != touches_.end() && &*first == &touch) pointerDelta_ += delta;
    touch.position = position;
    // Adds up, because several moves can arrive in one frame; BeginFrame sets it back to zero.
    touch.deltaPosition += delta;
    // Began is not replaced by Moved, so a finger that lands and slides in the same frame still
    // shows its start.
    if (touch.phase == TouchPhase::Stationary && delta != Vec2(0.0f)) touch.phase = TouchPhase::Moved;
    pointerPosition_ = position;
}

void Input::PointerDown(int fingerId, Vec2 position) {
    pointerPosition_ = position;
    if (Touch* touch = FindLiveTouch(fingerId)) {
        // Down again within the frame it went up: it is simply down again.
        std::erase(pendingUps_, fingerId);
        MoveTouch(*touch, position);
        return;
    }
    // May reallocate the list, so a Touch pointer obtained earlier is no longer valid after this.
    touches_.push_back(Touch{fingerId, position, Vec2(0.0f), TouchPhase::Began});
    touchBegan_ = true;
}

void Input::PointerMove(int fingerId, Vec2 position) {
    Touch* touch = FindLiveTouch(fingerId);
    // A finger already lifted but held back as pending keeps its lift position; late moves are
    // ignored.
    if (!touch || IsPendingUp(fingerId)) return;
    MoveTouch(*touch, position);
}

void Input::PointerUp(int fingerId, Vec2 position) {
    Touch* touch = FindLiveTouch(fingerId);
    if (!touch || IsPendingUp(fingerId)) return;
    // Moved while still live: once the phase is Ended, the final stretch would no longer count
    // toward the mouse axes.
    MoveTouch(*touch, position);
    if (touch->phase == TouchPhase::Began) {
        pendingUps_.push_back(fingerId);  // keep the Began visible; it ends next frame
    } else {
        touch->phase = TouchPhase::Ended;
    }
}

// Takes effect at once even on a touch that began this frame, and withdraws a pending up so that
// Canceled stays its last phase.
void Input::PointerCancel(int fingerId) {
    Touch* touch = FindLiveTouch(fingerId);
    if (!touch) return;
    std::erase(pendingUps_, fingerId);
    touch->phase = TouchPhase::Canceled;
}

int Input::TouchCount() const { return static_cast<int>(touches_.size()); }

Touch Input::GetTouch(int index) const {
    ENGINE_ASSERT(index >= 0 && index < TouchCount(), "touch index out of range");
    return touches_[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() const { return touches_; }

Vec2 Input::MousePosition() const { return pointerPosition_; }

bool Input::GetMouseButton(int button) const {
    const auto it = mouseButtons_.find(button);
    return it != mouseButtons_.end() && it->second.held;
}

bool Input::GetMouseButtonDown(int button) const {
    const auto it = mouseButtons_.find(button);
    return it != mouseButtons_.end() && it->second.down;
}

bool Input::GetMouseButtonUp(int button) const {
    const auto it = mouseButtons_.find(button);
    return it != mouseButtons_.end() && it->second.up;
}

void Input::MouseButton(int button, bool pressed, Vec2 position) {
    // The position is applied first, so whoever sees the press also sees where it happened.
    MouseMove(position);
    if (pressed) {
        Press(mouseButtons_[button]);
    } else if (const auto it = mouseButtons_.find(button); it != mouseButtons_.end()) {
        Release(it->second);
    }
}

void Input::MouseMove(Vec2 position) {
    // The first report has no earlier position to measure from; without this check it would show
    // up as a large jump on the mouse axes.
    if (mouseSeen_) pointerDelta_ += position - mousePosition_;
    mousePosition_ = position;
    mouseSeen_ = true;
    pointerPosition_ = position;
}

void Input::Scroll(float amount) { scroll_ += amount; }

void Input::SetAcceleration(Vec3 g) { acceleration_ = g; }

Vec3 Input::Acceleration() const { return acceleration_; }

void Input::Update(float deltaSeconds) {
    // With a zero step the smoothed axes keep their values, yet the hook below still runs.
    if (deltaSeconds > 0.0f) {
        horizontal_ = SmoothAxis(horizontal_, RawKeyAxis("Horizontal"), deltaSeconds);
        vertical_ = SmoothAxis(vertical_, RawKeyAxis("Vertical"), deltaSeconds);
    }
    if (updateHook_) {
        // The hook may replace itself; the one running stays alive until it returns.
        const auto hook = updateHook_;
        hook(*this, deltaSeconds);
    }
}

// An empty function turns the hook off, since Update tests it before calling.
void Input::SetUpdateHook(std::function<void(Input&, float)> hook) { updateHook_ = std::move(hook); }

// Copies the whole readable state, edge flags included, so a restored frame answers GetKeyDown and
// the like as before. The update hook is not part of it.
InputState Input::Capture() const {
    const auto pressed = [](const PressState& s) { return PressedState{s.held, s.down, s.up}; };
    InputState state;
    for (const auto& [name, s] : keys_) state.keys.emplace_back(name, pressed(s));
    for (const auto& [name, s] : virtualButtons_) state.buttons.emplace_back(name, pressed(s));
    for (const auto& [button, s] : mouseButtons_) state.mouseButtons.emplace_back(button, pressed(s));
    for (const auto& [name, value] : virtualAxes_) state.virtualAxes.emplace_back(name, value);
    state.touches = touches_;
    state.pendingUps = pendingUps_;
    state.touchBegan = touchBegan_;
    state.horizontal = horizontal_;
    state.vertical = vertical_;
    state.pointerPosition = pointerPosition_;
    state.mousePosition = mousePosition_;
    state.mouseSeen = mouseSeen_;
    state.pointerDelta = pointerDelta_;
    state.scroll = scroll_;
    state.acceleration = acceleration_;
    return state;
}

// Replaces the current state rather than merging into it. Key names are lowered again and axis
// values clamped to [-1, 1], which upholds the rules the queries rely on even if the snapshot did
// not; the update hook stays installed.
void Input::Restore(const InputState& state) {
    const auto press = [](const PressedState& s) { return PressState{s.held, s.down, s.up}; };
    keys_.clear();
    for (const auto& [name, s] : state.keys) keys_[KeyName(name)] = press(s);
    virtualButtons_.clear();
    for (const auto& [name, s] : state.buttons) virtualButtons_[name] = press(s);
    mouseButtons_.clear();
    for (const auto& [button, s] : state.mouseButtons) mouseButtons_[button] = press(s);
    virtualAxes_.clear();
    for (const auto& [name, value] : state.virtualAxes) virtualAxes_[name] = std::clamp(value, -1.0f, 1.0f);
    touches_ = state.touches;
    pendingUps_ = state.pendingUps;
    touchBegan_ = state.touchBegan;
    horizontal_ = std::clamp(state.horizontal, -1.0f, 1.0f);
    vertical_ = std::clamp(state.vertical, -1.0f, 1.0f);
    pointerPosition_ = state.pointerPosition;
    mousePosition_ = state.mousePosition;
    mouseSeen_ = state.mouseSeen;
    pointerDelta_ = state.pointerDelta;
    scroll_ = state.scroll;
    acceleration_ = state.acceleration;
}

// Forgets held input without raising up flags. Pointer and mouse positions, mouseSeen_, the
// acceleration and the hook survive, so the next mouse move is measured from the last known
// position.
void Input::Reset() {
    keys_.clear();
    virtualButtons_.clear();
    mouseButtons_.clear();
    virtualAxes_.clear();
    touches_.clear();
    pendingUps_.clear();
    touchBegan_ = false;
    horizontal_ = 0.0f;
    vertical_ = 0.0f;
    pointerDelta_ = Vec2(0.0f);
    scroll_ = 0.0f;
}

}  // namespace engine
