#pragma once
// A refused start told where a desktop player looks: a launcher has no terminal for the line
// on stderr, so a message box says it as well.
#include <string>

namespace backends::sdl {

// Whether a box can be shown here: a display is named and SDL is not asked to draw off screen.
bool CanShowMessageBox();
// Shows an error box and waits until it is closed; false where none could be shown.
bool ShowErrorBox(const std::string& title, const std::string& text);

}  // namespace backends::sdl
