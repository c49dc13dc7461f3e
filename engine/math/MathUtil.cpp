#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kDegPerRad = 57.295779513082320876798154814105;

// Wraps degrees into [0, 360) as a float; rounding alone could otherwise land on 360.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const auto result = static_cast<float>(wrapped);
    return (result >= 360.0f || result == 0.0f) ? 0.0f : result;  // also turns -0 into 0
}

}  // namespace

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(Quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

bool ApproximatelyEqual(Vec3 a, Vec3 b) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= kPositionEpsilon && d.y <= kPositionEpsilon && d.z <= kPositionEpsilon;
}

bool ApproximatelyEqual(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1.0f - kRotationDotEpsilon; }

bool ApproximatelyEqual(float a, float b, float eps) { return std::abs(a - b) <= eps; }

Quat EulerDegrees(float x, float y, float z) {
    const Quat qx = glm::angleAxis(glm::radians(x), Vec3(1.0f, 0.0f, 0.0f));
    const Quat qy = glm::angleAxis(glm::radians(y), Vec3(0.0f, 1.0f, 0.0f));
    const Quat qz = glm::angleAxis(glm::radians(z), Vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(Quat rotation) {
    // Worked in double: near pitch +-90 the yaw and roll come from tiny matrix entries.
    glm::dquat q(rotation.w, rotation.x, rotation.y, rotation.z);
    const double len = glm::length(q);
    if (len == 0.0) return Vec3(0.0f);
    q /= len;
    const glm::dmat3 m = glm::mat3_cast(q);  // m[column][row]
    // For R = Ry * Rx * Rz: R12 = -sin(x), R02 = sin(y)cos(x), R22 = cos(y)cos(x),
    // R10 = cos(x)sin(z), R11 = cos(x)cos(z).
    const double sinX = -m[2][1];
    const double cosX = std::hypot(m[0][1], m[1][1]);
    double x = std::atan2(sinX, cosX);
    double y = 0.0;
    double z = 0.0;
    if (cosX > 1e-5) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only yaw -+ roll is defined, so roll is 0 and yaw takes it all.
        // With z = 0: R00 = cos(y), R20 = -sin(y).
        x = std::copysign(1.5707963267948966, sinX);
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(WrapDegrees(x * kDegPerRad), WrapDegrees(y * kDegPerRad), WrapDegrees(z * kDegPerRad));
}

float DeltaAngle(float from, float to) {
    float delta = Repeat(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float wrapped = t - std::floor(t / length) * length;
    // Rounding can put the result a hair outside [0, length).
    if (wrapped < 0.0f || wrapped >= length) return 0.0f;
    return wrapped;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 toTarget = target - current;
    const float distance = glm::length(toTarget);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + toTarget / distance * maxDistance;
}

namespace {
// The spring's stiffness for `smoothTime` and its decay over one step of `deltaTime`.
float SpringDecay(float smoothTime, float deltaTime, float& omega) {
    omega = 2.0f / std::max(0.0001f, smoothTime);
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

// Game Programming Gems 4, 1.10: the exponential decay of a critically damped spring,
// approximated by a polynomial that is exact enough for any step a frame can take.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    float omega = 0.0f;
    const float decay = SpringDecay(smoothTime, deltaTime, omega);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // A large step could carry it past the target: stop there instead.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    float omega = 0.0f;
    const float decay = SpringDecay(smoothTime, deltaTime, omega);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Vec3(0.0f);
    }
    return output;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float forwardLength = glm::length(forward);
    if (forwardLength == 0.0f) return glm::identity<Quat>();
    const Vec3 f = forward / forwardLength;
    const Vec3 side = glm::cross(up, f);
    const float sideLength = glm::length(side);
    if (sideLength <= 1e-6f * std::max(glm::length(up), 1.0f)) {
        return glm::rotation(Vec3(0.0f, 0.0f, 1.0f), f);
    }
    const Vec3 right = side / sideLength;
    const Vec3 trueUp = glm::cross(f, right);
    const glm::mat3 basis(right, trueUp, f);  // columns: where +X, +Y and +Z go
    return glm::normalize(glm::quat_cast(basis));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

float Angle(Quat a, Quat b) {
    // atan2 of the relative rotation keeps small angles exact where acos of a dot would not.
    const Quat relative = glm::conjugate(a) * b;
    const float sinHalf = glm::length(Vec3(relative.x, relative.y, relative.z));
    const float cosHalf = std::abs(relative.w);
    if (sinHalf == 0.0f) return 0.0f;
    return static_cast<float>(2.0 * std::atan2(sinHalf, cosHalf) * kDegPerRad);
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    if (glm::length(from) == 0.0f || glm::length(to) == 0.0f) return 0.0f;
    const Vec3 cross = glm::cross(from, to);
    const float unsignedAngle = static_cast<float>(std::atan2(glm::length(cross), glm::dot(from, to)) * kDegPerRad);
    return glm::dot(axis, cross) < 0.0f ? -unsignedAngle : unsignedAngle;
}

}  // namespace engine
