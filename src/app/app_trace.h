#pragma once
// What a headless run records of the app around the game: scenes, dialogs and toasts.
// The launcher installs an observer for the length of a run; the app reports to it, if any.
#include <string_view>

#include "engine/installed_observer.h"

class AppTraceSink : public engine::InstalledObserver<AppTraceSink> {
public:
    virtual ~AppTraceSink() = default;
    virtual void OnScene(int /*index*/, std::string_view /*name*/) {}
    // op is "show" or "hide".
    virtual void OnDialog(std::string_view /*op*/, std::string_view /*dialogName*/) {}
    virtual void OnToast(std::string_view /*text*/) {}
};

using ScopedAppTrace = engine::ScopedObserver<AppTraceSink>;
