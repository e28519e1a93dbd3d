/*
 * Small value types for float vectors, colours, rectangles and 2D affine transforms, with their
 * arithmetic inline. Operators return new values and leave their operands alone. The == operators
 * compare floats exactly, so two results that differ by rounding are unequal.
 */
#pragma once
#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// t is not clamped: from 10 to 20, 0.25 gives 12.5 and 1.5 runs on to 25.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Linear colour with straight alpha, each channel 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

struct Rect {
  float x = 0.0f;  // left
  float y = 0.0f;  // bottom (y up) or top (y down), as the user of the rect says
  float w = 0.0f;
  float h = 0.0f;
  // All four edges count as inside, so a point on the shared edge of two touching rects is in
  // both.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

// 2D affine transform: [a c tx; b d ty].
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales first, then rotates, then moves. With t (5, 0), 90 degrees and scale (2, 1), the point
  // (1, 0) becomes (2, 0), then (0, 2), then (5, 2), up to rounding.
  static Affine Trs(Vec2 t, float rotationDeg, Vec2 s) {
    const float r = rotationDeg * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, for directions and distances rather than positions.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The right operand acts first: (m * n).Apply(p) equals m.Apply(n.Apply(p)), up to rounding.
  friend Affine operator*(const Affine& m, const Affine& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  Affine Inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane, such as one with a zero scale, has no inverse; the
    // identity is returned instead.
    if (det == 0.0f) return {};
    const float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The inverse must undo the translation after the linear part, so the offset is the old one
    // sent through the inverted matrix and negated.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  // Read from where the x axis lands, within -180 to 180: a transform built with 270 degrees
  // answers about -90.
  float RotationDeg() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
  // Lengths of the two columns, so a mirrored axis loses its sign: a scale of -2 comes back as 2.
  Vec2 Scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

}  // namespace eng
