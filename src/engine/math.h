#pragma once
// Small single-precision math: the game's positions, speeds and clock are floats.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Unit quaternion. Euler angles are degrees, applied z, then x, then y (the usual engine order).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(Quat a, Quat b) = default;

    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(Vec3 degrees);
    Vec3 ToEuler() const;  // degrees, each in [0, 360)
    Quat Inverse() const { return {-x, -y, -z, w}; }
    bool isIdentity() const { return x == 0 && y == 0 && z == 0; }
    // Inline with a shortcut for the unrotated case: nearly every object of a 2D scene is.
    friend Quat operator*(Quat a, Quat b) {
        if (a.isIdentity() && a.w == 1) return b;
        if (b.isIdentity() && b.w == 1) return a;
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        if (q.isIdentity()) return v;  // keeps unrotated positions exact
        const Vec3 u{q.x, q.y, q.z};
        const Vec3 t{2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
        return {v.x + t.x * q.w + (u.y * t.z - u.z * t.y), v.y + t.y * q.w + (u.z * t.x - u.x * t.z),
                v.z + t.z * q.w + (u.x * t.y - u.y * t.x)};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color FromRgb255(int r, int g, int b, float a = 1.0f) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
    }
    friend bool operator==(Color a, Color b) = default;
};

// Axis-aligned rectangle; x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(Rect a, Rect b) = default;
};

Rect Intersect(const Rect& a, const Rect& b);

}  // namespace engine
