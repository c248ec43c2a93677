/*
 * Checks which folder ResolveDataDir picks from a command line value and a faked environment,
 * trying the sources in order and falling back to a folder under the current one, and where the
 * settings file lies in it.
 */
#include "services/data_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using services::ResolveDataDir;
using Env = std::map<std::string, std::string>;

services::EnvLookup LookupIn(const Env& env) {
    // The lookup refers to the map it was given, so the map must outlive it. An unset name gives
    // nullopt and a name set to nothing gives an empty string; the cases below need both told
    // apart.
    return [&env](const std::string& name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DataDirTest, FirstUsableSourceWins) {
    struct Case {
        const char* name;
        std::optional<std::string> cli;
        Env env;
        std::filesystem::path expected;
    };
    // Sets all three variables, so a case using it shows which source goes before the rest.
    const Env all = {{"BLOCKFALL_DATA_DIR", "/env/dir"},
                     {"XDG_CONFIG_HOME", "/xdg"},
                     {"HOME", "/home/pat"}};
    const std::vector<Case> cases = {
        {"command line beats everything", "/cli/dir", all, "/cli/dir"},
        {"relative command line kept as given", "rel/dir", all, "rel/dir"},
        {"empty command line ignored", "", all, "/env/dir"},
        {"env variable", std::nullopt, all, "/env/dir"},
        {"empty env variable ignored", std::nullopt, {{"BLOCKFALL_DATA_DIR", ""}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/pat"}}, "/xdg/blockfall"},
        {"xdg", std::nullopt, {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/pat"}}, "/xdg/blockfall"},
        {"relative xdg ignored", std::nullopt, {{"XDG_CONFIG_HOME", "xdg"}, {"HOME", "/home/pat"}}, "/home/pat/.config/blockfall"},
        {"empty xdg ignored", std::nullopt, {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/pat"}}, "/home/pat/.config/blockfall"},
        {"home", std::nullopt, {{"HOME", "/home/pat"}}, "/home/pat/.config/blockfall"},
        {"empty home ignored", std::nullopt, {{"HOME", ""}}, "./blockfall-data"},
        {"nothing set", std::nullopt, {}, "./blockfall-data"},
    };
    // Here "xdg" is skipped for being relative, while "rel/dir" from the command line is kept.
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDataDir(c.cli, LookupIn(c.env)), c.expected) << c.name;
    }
}

TEST(DataDirTest, SettingsFileLivesInTheDataDir) {
    EXPECT_EQ(services::SettingsFilePath("/data/blockfall"),
              std::filesystem::path("/data/blockfall/settings.json"));
}

}  // namespace
