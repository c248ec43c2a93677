#pragma once
// How this run's front end wants the app to behave where a desktop and a phone differ.
// Carried in AppServices, so a test or a launcher sets it for its scope and nothing leaks.
struct RunRules {
    // A desktop has no back button to leave the app with: the main screen shows a Quit button.
    bool quitButton = false;
    // A phone's screen only turns; a window can be resized too, and the layouts follow that.
    // Read when the manager starts.
    bool watchScreenResolution = false;
    // A game whose window loses the keyboard pauses (the pause dialog opens), as leaving the
    // window means the player looked away. Phones pause through the app's pause.
    bool pauseWhenFocusLost = false;
    // The frame-rate display shown from the start (--fps); F3 flips it while playing.
    bool showFpsAtStart = false;

    // A desktop window's: all three of the above.
    static constexpr RunRules Desktop() {
        return RunRules{.quitButton = true, .watchScreenResolution = true, .pauseWhenFocusLost = true};
    }
};
