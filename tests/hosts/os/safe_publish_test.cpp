// SPDX-License-Identifier: MIT
// Publishing a file over what the user put at its name: links stay links and their targets
// are replaced, permissions and hard links are kept, read-only files are refused, and a
// descriptor of this process (/proc/self/fd/N) is written in place, never renamed over; a
// temporary file that cannot be made beside a file is the folder's failure, and said so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "hosts/os/file_system.h"
#include "hosts/os/safe_publish.h"
#include "hosts/os/system_info.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace intro {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, named after the process id and the test, so that
// test processes running side by side do not meet in one place. The helpers take names relative to
// it, and a test ends by comparing names() with the full list it expects, which also catches a
// stray temporary file.
class SafePublishTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("intro-publish-test-" + std::to_string(process_id()) + "-" + test->name());
        // Clears what an earlier run with the same process id may have left; create_directory
        // returns false for a directory that already exists, and the assertion would then fail.
        fs::remove_all(dir_);
        ASSERT_TRUE(fs::create_directory(dir_));
    }
    void TearDown() override {
        // Entries can be deleted only from a directory its owner may write and search, so those
        // rights are added back before the removal.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A file that cannot be opened reads as "<missing>", so a comparison fails with that word in
    // its message instead of stopping the helper.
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
    static void write(const std::string& path, const std::string& text) {
        std::FILE* file = open_file(path, "wb");
        // A failed ASSERT returns from this helper only: the test that called it is marked as
        // failed but runs on.
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // Every name under the directory, sorted: no temporary file may be left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        // Directories are listed as well as files, with forward slashes on every system: a file in
        // a folder gives both "archive" and "archive/real". Links to directories are not followed,
        // and the sort is needed because the iteration order is unspecified.
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            found.push_back(entry.path().lexically_relative(dir_).generic_string());
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path dir_;
};

TEST_F(SafePublishTest, AHardLinkedFileKeepsItsLinksAndEveryNameSeesTheNewBytes) {
    write(path("file"), "old");
    // Both names now stand for one file. Renaming a new file over "file" would leave "old" under
    // "other-name" and a link count of 1, so the checks below pass only if the bytes go into the
    // existing file.
    fs::create_hard_link(path("file"), path("other-name"));
    ASSERT_EQ(publish_file(path("file"), "new"), 0);
    EXPECT_EQ(read(path("other-name")), "new");
#ifndef _WIN32
    // (The C library of Windows counts every file's links as one.)
    EXPECT_EQ(fs::hard_link_count(path("file")), 2u);
#endif
    EXPECT_EQ(names(), (std::vector<std::string>{"file", "other-name"}));
}

TEST_F(SafePublishTest, AReadOnlyFileIsRefusedAndLeftAsItIs) {
    write(path("file"), "old");
    // On POSIX systems a rename over a file needs write permission on the folder, not on the file,
    // so a missing write bit does not by itself stop a replacement; the refusal has to come from
    // publishing itself.
    fs::permissions(path("file"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(publish_file(path("file"), "new"), read_only_file);
    EXPECT_EQ(publish_error_text(read_only_file), "read-only file, left as it is");
    EXPECT_EQ(read(path("file")), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"file"}));
    // Windows removes no read-only file.
    fs::permissions(path("file"), fs::perms::owner_write, fs::perm_options::add);
}

TEST(SafePublishErrors, ANewFileThatCannotBeMadeBesideAFileNamesItsFolder) {
    // Copied into a string at once, since a later strerror call, such as the one for EROFS below,
    // may overwrite the buffer it returns.
    const std::string denied = std::strerror(EACCES);
    // The folder is the path up to its last separator, as written: "a/../b" is not shortened, a
    // file in the root keeps "/", and a bare name gives ".". EEXIST has a sentence of its own,
    // without the system's error text.
    const struct {
        std::string path;
        int code;
        std::string says;
    } cases[] = {
        {"/x/f.wav", EACCES, "cannot write a new file in its folder /x: " + denied},
        {"/f.wav", EACCES, "cannot write a new file in its folder /: " + denied},
        {"f.wav", EACCES, "cannot write a new file in its folder .: " + denied},
        {"a/../b/f.wav", EROFS,
         "cannot write a new file in its folder a/../b: " + std::string(std::strerror(EROFS))},
        // Every free name of the temporary file taken.
        {"/x/f.wav", EEXIST, "no free name for a new file in its folder /x"},
#ifdef _WIN32
        {"C:\\f.wav", EACCES, "cannot write a new file in its folder C:\\: " + denied},
        {"C:\\x\\f.wav", EACCES, "cannot write a new file in its folder C:\\x: " + denied},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(temp_beside_error_text(c.path, c.code), c.says) << c.path;
}

TEST_F(SafePublishTest, WhatIsNotCommittedLeavesTheOldFileAndNoTemporary) {
    write(path("file"), "old");
    {
        // The inner block ends the publication's life without a commit, so its destructor has run
        // before the directory is checked.
        SafePublish publication;
        ASSERT_EQ(publication.begin(path("file")), 0);
        EXPECT_FALSE(publication.in_place());
        write(publication.write_path(), "half");
    }
    EXPECT_EQ(read(path("file")), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"file"}));
}

#ifndef _WIN32

TEST_F(SafePublishTest, ALinkStaysALinkAndItsFinalTargetIsReplaced) {
    fs::create_directory(path("archive"));
    // All names are relative to the test's directory, except that a link's second string is stored
    // in the link untouched, so a relative one is resolved from the link's own folder.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
        std::vector<std::string> old_files;
        std::string published;
        std::string target;
    };
    const Case cases[] = {
        {"a link to a file beside it", {{"latest", "real"}}, {"real"}, "latest", "real"},
        {"a relative link into a directory",
         {{"latest", "archive/real"}},
         {"archive/real"},
         "latest",
         "archive/real"},
        {"a link inside a directory, relative to it",
         {{"archive/latest", "../real"}},
         {"real"},
         "archive/latest",
         "real"},
        {"an absolute link",
         {{"latest", path("archive/real")}},
         {"archive/real"},
         "latest",
         "archive/real"},
        {"a chain of two links",
         {{"first", "second"}, {"second", "real"}},
         {"real"},
         "first",
         "real"},
        {"a dangling link: its target is made",
         {{"latest", "archive/new"}},
         {},
         "latest",
         "archive/new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The links are made first and dangle until the old files are written under their real
        // names; creating a link does not require its target to exist.
        for (const auto& [name, holds] : c.links)
            fs::create_symlink(holds, path(name));
        for (const std::string& name : c.old_files)
            write(path(name), "old");
        ASSERT_EQ(publish_file(path(c.published), "new"), 0);
        EXPECT_EQ(read(path(c.target)), "new");
        for (const auto& [name, holds] : c.links) {
            EXPECT_TRUE(fs::is_symlink(path(name))) << name;
            // Compares the text stored in the link, so a link rewritten to another spelling of the
            // same target would fail too.
            EXPECT_EQ(fs::read_symlink(path(name)).string(), holds) << name;
        }
        // Nothing but the links and the target, and the directory of the table.
        std::vector<std::string> expected = {"archive", c.target};
        for (const auto& link : c.links)
            expected.push_back(link.first);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(names(), expected);
        // Empties the directory for the next case but keeps "archive", which is made once before
        // the loop. Removing a link removes the link itself, not its target, so the order does not
        // matter.
        for (const std::string& name : expected) {
            if (name != "archive")
                fs::remove(path(name));
        }
    }
}

TEST_F(SafePublishTest, TheReplacedFileKeepsItsPermissions) {
    for (const mode_t mode : {0600, 0640, 0604, 0755, 0200}) {
        SCOPED_TRACE(mode);
        write(path("file"), "old");
        // Set explicitly because the mode of a newly created file is cut by the umask: 0666 under
        // a umask of 022 becomes 0644.
        ASSERT_EQ(chmod(path("file").c_str(), mode), 0);
        ASSERT_EQ(publish_file(path("file"), "new"), 0);
        struct stat info {};
        ASSERT_EQ(stat(path("file").c_str(), &info), 0);
        // The mask drops the file type bits: 0100640 becomes 0640.
        EXPECT_EQ(info.st_mode & 07777, mode);
        // Mode 0200 lets not even the owner read, so reading is allowed again before the contents
        // are compared.
        ASSERT_EQ(chmod(path("file").c_str(), 0600), 0);
        EXPECT_EQ(read(path("file")), "new");
    }
    // Through a link, the target's permissions are the ones kept.
    write(path("target"), "old");
    ASSERT_EQ(chmod(path("target").c_str(), 0600), 0);
    fs::create_symlink("target", path("link"));
    ASSERT_EQ(publish_file(path("link"), "new"), 0);
    struct stat info {};
    ASSERT_EQ(stat(path("target").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(SafePublishTest, ADescriptorOfThisProcessIsWrittenInPlace) {
    // /proc/self/fd/N names whatever descriptor N has open, here a file: its bytes are
    // written into that file, and the link is never renamed over. The same through a link of
    // the user's to it, as `ln -s /proc/self/fd/1 out` makes.
    write(path("open-file"), "");
    // Held open until everything is published, because the /proc name exists only as long as the
    // descriptor does.
    const int fd = ::open(path("open-file").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    if (!fs::is_symlink(descriptor)) {
        ::close(fd);
        GTEST_SKIP() << "no /proc on this system";
    }
    fs::create_symlink(descriptor, path("out"));
    struct stat before {};
    ASSERT_EQ(stat(path("open-file").c_str(), &before), 0);
    // Nothing is written between begin and commit here; these rounds check only that both names
    // are recognised as in place and that write_path hands back the name as given, not the file
    // behind it.
    for (const std::string& name : {descriptor, path("out")}) {
        SCOPED_TRACE(name);
        SafePublish publication;
        ASSERT_EQ(publication.begin(name), 0);
        EXPECT_TRUE(publication.in_place());
        EXPECT_EQ(publication.write_path(), name);
        EXPECT_EQ(publication.commit(), 0);
    }
    ASSERT_EQ(publish_file(path("out"), "through the link"), 0);
    ::close(fd);
    struct stat after {};
    ASSERT_EQ(stat(path("open-file").c_str(), &after), 0);
    // A file renamed over the old one would bring its own inode number, so an equal number shows
    // that the bytes went into the file that was already open.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the open file was replaced";
    EXPECT_EQ(read(path("open-file")), "through the link");
    EXPECT_TRUE(fs::is_symlink(path("out")));
    EXPECT_EQ(names(), (std::vector<std::string>{"open-file", "out"}));
}

TEST_F(SafePublishTest, NamesOfOneFileAreKnownForTheSame) {
    write(path("file"), "x");
    fs::create_symlink("file", path("link"));
    fs::create_symlink("missing", path("dangling"));
    fs::create_directory(path("sub"));
    const std::string here = fs::current_path().string();
    // The relative names below are resolved from the current directory, which belongs to the whole
    // process. The loop uses EXPECT, so a failing case does not return before the directory is
    // restored.
    fs::current_path(dir_);
    struct Case {
        std::string a, b;
        bool same;
    };
    // Names need not exist to be compared: "dangling" matches the missing target it points to, and
    // "new/missing" matches its absolute form though there is no folder "new".
    const Case cases[] = {
        {"file", "./file", true},
        {"file", "link", true},
        {"file", path("file"), true},
        {"missing", "./missing", true},
        {"missing", "sub/../missing", true},
        {"dangling", "missing", true},
        {"file", "other", false},
        {"missing", "sub/missing", false},
        {"new/missing", "new/./missing", true},
        {"new/missing", path("new/missing"), true},
        {"new/missing", "sub/new/missing", false},
        {"new/missing", "other/missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_same_file(c.a, c.b), c.same) << c.a << " and " << c.b;
    // Restored before TearDown, which deletes the directory the process would otherwise still be
    // in.
    fs::current_path(here);
}

#endif

}  // namespace
}  // namespace intro
