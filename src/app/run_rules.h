#pragma once
// How this run's front end wants the app to behave where a desktop and a phone differ.
// Carried in AppServices, so a test or a launcher sets it for its scope and nothing leaks.
struct RunRules {
    // A desktop has no back button to leave the app with: the main screen shows a Quit button.
    bool quitButton = false;
};
