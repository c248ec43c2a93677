#pragma once
// Opens a link in a new tab; http and https only, as on the desktop.
#include "platform/url_opener.h"

namespace backends::web {

class WebUrlOpener final : public platform::IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace backends::web
