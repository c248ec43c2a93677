/*
 * Hands an address to the installed URL opener and shows the outcome as a toast when a toast
 * manager exists.
 */
#include "app/link_opener.h"

#include "app/app_services.h"
#include "app/game_manager.h"
#include "dialogs/toast_manager.h"
#include "platform/url_opener.h"

bool LinkOpener::Open(const std::string& url) {
    platform::IUrlOpener* opener = AppServices::current().urlOpener;
    // A missing opener counts as a failure.
    const bool opened = opener && opener->Open(url);
    if (ToastManager* toast = GameManager::toast.get())
        toast->Show(opened ? std::string(OPENED_TEXT) : FailedText(url), ToastManager::DURATION_SHORT);
    return opened;
}

std::string LinkOpener::FailedText(const std::string& url) { return std::string(FAILED_TEXT) + "\n" + url; }
