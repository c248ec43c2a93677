#pragma once
// The screen's two orientations, apart from the screen questions so that a header that only
// names them (an event of them, a remembered one) needs nothing else.
enum class Orientation { Portrait = 0,
                         Landscape = 1 };
