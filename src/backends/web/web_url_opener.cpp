/*
 * Checks a link's scheme before the page opens it; true means the tab was asked for, not that it
 * appeared.
 */
#include "backends/web/web_url_opener.h"

#include <cstdio>

#include "backends/web/web_js.h"
#include "services/url_opener.h"

namespace backends::web {

bool WebUrlOpener::Open(const std::string& url) {
    if (!services::IsOpenableUrl(url)) {
        std::fprintf(stderr, "url: refused to open an address that is not http or https\n");
        return false;
    }
    bf_open_tab(url.c_str());
    return true;
}

}  // namespace backends::web
