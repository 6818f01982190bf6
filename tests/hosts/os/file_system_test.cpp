// SPDX-License-Identifier: MIT
// Files by UTF-8 path: exclusive creation, publishing over an existing file in one step,
// devices and directories told from files, and the name's place in a path.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "hosts/os/file_system.h"
#include "hosts/os/program_search.h"
#include "hosts/os/system_info.h"

namespace intro {
namespace {

// Tries the file functions on a real disk, in a scratch directory that each fixture test gets for
// itself. SetUp makes the directory empty, path() builds names inside it, read() and write() go
// through open_file, and TearDown removes the whole tree. What a test has done is judged by the
// returned errno values, by the bytes read back and by what std::filesystem finds. The tests
// without the fixture need no files of their own.
class FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep runs and tests going on at the same time out of
        // each other's directory. Process ids come round again, so a leftover of the same name is
        // removed first; otherwise create_directory would return false and the test would fail
        // here.
        dir_ = std::filesystem::temp_directory_path() /
               ("intro-os-test-" + std::to_string(process_id()) + "-" + test->name());
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(std::filesystem::create_directory(dir_));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_.string() + "/" + name; }
    // A file that cannot be opened reads as "<missing>", so a test can expect absence with the
    // same EXPECT_EQ it uses for contents.
    static std::string read(const std::string& path) {
        std::FILE* file = open_file(path, "rb");
        if (file == nullptr)
            return "<missing>";
        std::string text;
        char buffer[64];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
        return text;
    }
    // Returns void because a fatal ASSERT needs that. It leaves only this helper: after a failed
    // open the calling test still goes on.
    static void write(const std::string& path, const std::string& text) {
        std::FILE* file = open_file(path, "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    std::filesystem::path dir_;
};

TEST_F(FileSystemTest, PathsWithLettersOutsideAsciiWork) {
    const std::string name = path("gr\xc3\xbc\xc3\x9f \xce\xb1\xce\xb2 \xe6\x97\xa5.bin");
    EXPECT_EQ(create_file_exclusively(name), 0);
    EXPECT_EQ(create_file_exclusively(name), EEXIST);
    write(name, "first");
    const std::string other = path("\xc3\xa9t\xc3\xa9.part");
    write(other, "second");
    // The source is moved, not copied: its name is gone afterwards. That is why removing the one
    // remaining name leaves the directory empty below.
    EXPECT_EQ(replace_file(other, name), 0) << "an existing file is replaced";
    EXPECT_EQ(read(name), "second");
    EXPECT_EQ(read(other), "<missing>");
    EXPECT_EQ(remove_file(name), 0);
    EXPECT_EQ(remove_file(name), ENOENT);
    EXPECT_EQ(std::filesystem::is_empty(dir_), true);
}

TEST_F(FileSystemTest, SpecialFilesAndDirectoriesAreToldFromFiles) {
    write(path("file"), "x");
    std::filesystem::create_directory(path("dir"));
    // directory_status is 0 for a directory, ENOTDIR for anything else that is there, and ENOENT
    // for nothing. A directory counts as special too, while a missing name does not.
    struct Case {
        std::string path;
        bool special;
        int directory_status;
    };
    const Case cases[] = {
        {path("file"), false, ENOTDIR},
        {path("dir"), true, 0},
        {path("missing"), false, ENOENT},
#ifdef _WIN32
        {"NUL", true, ENOTDIR},
        {path("NUL"), true, ENOTDIR},  // the device in every directory
#else
        {"/dev/null", true, ENOTDIR},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_special_file(c.path), c.special) << c.path;
        EXPECT_EQ(directory_status(c.path), c.directory_status) << c.path;
    }
}

TEST_F(FileSystemTest, MakeDirectoriesMakesTheMissingParentsAsMkdirP) {
    write(path("file"), "x");
    std::filesystem::create_directory(path("there"));
    struct Case {
        std::string path;
        int result;
    };
    const Case cases[] = {
        {path("one"), 0},
        {path("a/b/c"), 0},                           // three made
        {path("there/new/"), 0},                      // under one there; a trailing '/'
        {path("there"), 0},                           // there already
        {path("\xc3\xa9t\xc3\xa9/\xe6\x97\xa5"), 0},  // UTF-8 names
#ifdef _WIN32
        {path("back\\slash\\ed"), 0},
#endif
        {path("file"), ENOTDIR},        // a file of that name
        {path("file/below"), ENOTDIR},  // a file in the way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make_directories(c.path), c.result) << c.path;
        // The directory exists exactly when 0 was returned, so no error code may come with a
        // directory made after all.
        EXPECT_EQ(directory_status(c.path) == 0, c.result == 0) << c.path;
    }
    EXPECT_EQ(read(path("file")), "x") << "the file in the way is left as it was";
    // A second time: everything is there, nothing fails.
    EXPECT_EQ(make_directories(path("a/b/c")), 0);
}

TEST(FileNameStart, FindsTheLastSeparator) {
    struct Case {
        const char* path;
        std::size_t start;
    };
    // The start is the index after the last separator: in "dir/name" the '/' is at 3, so 4.
    // "/a/b/" ends in its separator at 4, and 5 is the length: an empty name.
    const Case cases[] = {
        {"name", 0},   {"dir/name", 4},      {"/a/b/", 5},
#ifdef _WIN32
        {"C:name", 2}, {"C:\\dir\\name", 7}, {"dir\\sub/name", 8},
#else
        {"dir\\name", 0},  // a backslash is a letter in a POSIX name
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(file_name_start(c.path), c.start) << c.path;
}

TEST_F(FileSystemTest, ProgramsAreFoundOnThePathAsTheSystemsShellFindsThem) {
    std::filesystem::create_directory(path("bin"));
    const std::string bin = path("bin");
    const std::string sep(1, path_list_separator);
#ifdef _WIN32
    write(bin + "/tool.exe", "");
    EXPECT_EQ(find_program("tool", "C:\\nonexistent" + sep + bin), bin + "\\tool.exe");
    EXPECT_EQ(find_program("tool.exe", "\"" + bin + "\""), bin + "\\tool.exe");
    EXPECT_EQ(find_program("bin", dir_.string()), "") << "a directory";
#else
    write(bin + "/tool", "#!/bin/sh\n");
    write(bin + "/plain", "");
    // A file made through open_file has no execute permission, so "tool" is given it here and
    // "plain" stays without.
    std::filesystem::permissions(bin + "/tool", std::filesystem::perms::owner_all);
    EXPECT_EQ(find_program("tool", "/nonexistent" + sep + bin), bin + "/tool");
    EXPECT_EQ(find_program("plain", bin), "") << "not executable";
    // A directory normally has execute bits as well, so the permission alone cannot tell a
    // program.
    EXPECT_EQ(find_program("bin", dir_.string()), "") << "a directory";
#endif
    EXPECT_EQ(find_program("tool", dir_.string() + "/nonexistent"), "");
    // No search path at all finds nothing, just as a path without the program does.
    EXPECT_EQ(find_program("tool", std::nullopt), "");
}

TEST(SystemInfo, CpusAndEnvironment) {
    EXPECT_GE(usable_cpu_count(), 1);
    EXPECT_FALSE(environment_variable("INTRO_SURELY_NOT_SET_ANYWHERE").has_value());
    EXPECT_TRUE(environment_variable("PATH").has_value());
}

}  // namespace
}  // namespace intro
