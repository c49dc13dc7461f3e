#pragma once

#include "engine/math/Glm.h"

// Conventions: +Z forward, +Y up, +X right. A positive yaw turns forward toward
// right, a positive pitch tips forward down, a positive roll tips up toward left.
// Angles are in degrees unless a name says otherwise.
namespace engine {

constexpr float kPositionEpsilon = 1e-5f;
constexpr float kRotationDotEpsilon = 1e-6f;

// True when every component differs by at most kPositionEpsilon.
bool ApproximatelyEqual(Vec3 a, Vec3 b);
// True when both quaternions (unit length) describe the same rotation: |dot| > 1 - 1e-6.
bool ApproximatelyEqual(Quat a, Quat b);
// True when |a - b| <= eps; the tolerance is absolute.
bool ApproximatelyEqual(float a, float b, float eps = kPositionEpsilon);
// True when every component is a finite number (no infinity, no NaN).
bool IsFinite(Vec3 v);
bool IsFinite(Quat q);

// Rotation from euler angles in degrees: yaw about Y, then pitch about X, then roll about Z (q = qy * qx * qz).
Quat EulerDegrees(float x, float y, float z);
inline Quat EulerDegrees(Vec3 degrees) { return EulerDegrees(degrees.x, degrees.y, degrees.z); }
// Euler angles in degrees, each in [0, 360), such that EulerDegrees(result) is the same rotation.
// Pitch comes out in [0, 90] or [270, 360); at pitch +-90 the roll is 0 and the yaw carries the rest.
Vec3 ToEulerDegrees(Quat rotation);

// Shortest signed difference from one angle to another in degrees, in (-180, 180].
float DeltaAngle(float from, float to);
// t wrapped into [0, length); 0 when length <= 0.
float Repeat(float t, float length);
// v clamped to [0, 1].
float Clamp01(float v);
// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
// Where v lies between a and b as a fraction in [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// current moved toward target by at most maxDelta, never past it; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
// current moved toward target by at most maxDistance (units), never past it; negative moves away.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);

// Critically damped spring toward target that reaches it in about smoothTime seconds and never
// overshoots; velocity (units per second) is kept by the caller between calls. deltaTime <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
// As the float form, per vector: never overshoots along the line to target.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

// Rotation that turns +Z to forward and +Y as close to up as it can; identity when forward is zero,
// the shortest turn of +Z onto forward when forward is parallel to up.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));
// from turned toward to by at most maxDegrees along the shortest arc, never past to; negative turns away.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle in degrees, in [0, 180], of the shortest turn between two rotations.
float Angle(Quat a, Quat b);
// Angle in degrees, in [-180, 180], from one vector to another; positive when the turn is clockwise
// seen from the tip of axis (SignedAngle(+Z, +X, +Y) == 90). 0 when either vector is zero.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

}  // namespace engine
