#pragma once
// The game's links (the store, the privacy policy, our own promotions) open in the player's
// browser through the installed URL opener, and a toast says what happened: the browser opens
// outside the game, and without a word the tap would seem to have done nothing.
#include <string>

class LinkOpener {
public:
    static constexpr const char* OPENED_TEXT = "Opened in your browser";
    // Followed by the address, on a line of its own: the player can type it in themselves.
    static constexpr const char* FAILED_TEXT = "Couldn't open a browser for";

    // Main thread. True when the opener took the address; a repeat it held back counts as opened.
    static bool Open(const std::string& url);
    static std::string FailedText(const std::string& url);
};
