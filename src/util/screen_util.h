/*
 * Stateless static queries for layout code, which works against a fixed 1080 x 1920 portrait
 * canvas whatever the real screen is.
 */
#pragma once
// Every question layout code asks about the screen; nothing is cached.
#include "engine/math.h"
#include "util/orientation.h"

class ScreenUtil {
public:
    using Orientation = ::Orientation;

    static int width();
    static int height();
    static float dpi();
    static float aspectRatio();
    static float displaySize();
    static Orientation screenOrientation();
    static engine::Vec2 canvasReferenceResolution() { return {1080.0f, 1920.0f}; }
    static float canvasScaler();

    static int GetDP(int pixels);
    static float CalcPixels(float pixels);
    // The argument's type picks the overload: CalcPixels(50) yields an int, CalcPixels(50.0f) a
    // float.
    static int CalcPixels(int pixels);
    static float CalcDimension(float pixels);
    static int CalcDimension(int pixels);

private:
    static int SizeClassDivisor(int shorterSide);
};
