/*
 * Checks how resolve_data_folder picks the data folder from the explicit variable, the XDG data
 * home and HOME, and that create_data_folder makes missing parents private to the owner and
 * refuses a regular file in the way.
 */
#include "supervisor/data_folder.hpp"
#include "test/test_support.hpp"

#include <gtest/gtest.h>

namespace talvek {
namespace {

TEST(DataFolder, ResolutionRules) {
    struct Case {
        const char* name;
        DataFolderEnvironment env;
        // The environment fields are, in order, the explicit variable, the XDG data home and HOME.
        std::optional<std::string> folder; // nullopt: must fail
    };
    // Appended only to the XDG or HOME fallback, never to the explicit variable, which is used
    // exactly as given, trailing slash and space included.
    const std::string projects = "/com.quorvelin.talvekstudio/projects";
    const Case cases[] = {
        {"variable used as it stands",
         {"/srv/talvek data/", "/x", "/home/ada"},
         "/srv/talvek data/"},
        {"variable empty", {"", "/x", "/home/ada"}, std::nullopt},
        {"variable relative", {"data/projects", "/x", "/home/ada"}, std::nullopt},
        {"variable with tilde", {"~/talvek", "/x", "/home/ada"}, std::nullopt},
        {"XDG data home", {std::nullopt, "/xdg", "/home/ada"}, "/xdg" + projects},
        {"relative XDG ignored",
         {std::nullopt, "xdg", "/home/ada"},
         "/home/ada/.local/share" + projects},
        {"HOME default",
         {std::nullopt, std::nullopt, "/home/ada"},
         "/home/ada/.local/share" + projects},
        {"no home at all", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {"not UTF-8", {std::string("/data/\xc3\x28"), std::nullopt, std::nullopt}, std::nullopt},
        {"UTF-8 kept", {std::string("/veri/çalışma"), std::nullopt, std::nullopt}, "/veri/çalışma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::string> folder = resolve_data_folder(c.env);
        ASSERT_EQ(folder.ok(), c.folder.has_value());
        if (folder.ok()) {
            EXPECT_EQ(folder.value(), *c.folder);
        }
    }
}

TEST(DataFolder, RelativeVariableGivesTheInternalText) {
    Result<std::string> folder = resolve_data_folder({"rel", std::nullopt, "/home/ada"});
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message, "Desktop data directory must be absolute");
}

TEST(DataFolder, CreatesMissingParentsAndAcceptsAnExistingFolder) {
    testing::TempFolder temp;
    std::string nested = temp.file("a/b/c/projects");
    EXPECT_TRUE(create_data_folder(nested).ok());
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    for (const char* made : {"a", "a/b", "a/b/c", "a/b/c/projects"}) {
        const auto permissions = std::filesystem::status(temp.file(made)).permissions();
        // Every directory created along the way, not just the last one, must have only owner read,
        // write and execute.
        EXPECT_EQ(permissions, std::filesystem::perms::owner_all) << made << " is not private";
    }
    // Creating a folder that already exists succeeds.
    EXPECT_TRUE(create_data_folder(nested).ok());
    std::ofstream(temp.file("plain")) << "x";
    // A regular file as the target or as a parent of it makes creation fail.
    EXPECT_FALSE(create_data_folder(temp.file("plain")).ok());
    EXPECT_FALSE(create_data_folder(temp.file("plain/projects")).ok());
}

} // namespace
} // namespace talvek
