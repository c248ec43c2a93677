// The settings file: any bytes load without a crash; reset keys read as absent; a save always
// succeeds and reads back quietly to the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/settings_keys.h"
#include "platform/clock.h"
#include "services/json_settings_store.h"

namespace {

namespace fs = std::filesystem;

struct FixedClock : platform::IClock {
    platform::FileTime NowFileTime() const override { return 134424729000000000; }
};

fs::path Folder() {
    static const fs::path dir = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("blockfall-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cerr.rdbuf(nullptr);  // the store's one-line reports; sanitizer reports still reach fd 2
    Folder();                  // made before the handler below, so it is gone only after it ran
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = Folder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    const fs::path file = dir / "settings.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FixedClock clock;
    services::JsonSettingsStore store(file, &clock, settings_keys::TypeOf);
    for (const std::string& key : store.resetKeys())
        if (store.HasKey(key)) std::abort();
    store.SetInt("gsc", store.GetInt("gsc", 0) == 1 ? 2 : 1);
    if (!store.Save()) std::abort();
    const std::string saved = Bytes(file);

    services::JsonSettingsStore again(file, &clock, settings_keys::TypeOf);
    if (!again.resetKeys().empty()) std::abort();
    // Dirty, same values: the save must write the same bytes. The fuzzer learns the probe's
    // name from the comparisons, so a file may hold it already.
    if (!again.HasKey("zz_fuzz_probe")) {
        again.SetInt("zz_fuzz_probe", 1);
        again.DeleteKey("zz_fuzz_probe");
    }
    if (!again.Save() || Bytes(file) != saved) std::abort();
    return 0;
}
