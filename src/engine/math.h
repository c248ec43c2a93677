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
    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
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
