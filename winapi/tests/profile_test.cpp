// Private profile files of the stand-in: real files, the platform's parsing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "winapi/include/winapi_testing.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own in the temp directory, named after the test, so tests
// cannot see each other's files.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("winapi_profile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing before creating drops whatever a run that never reached TearDown left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The panel's way: the directory, a backslash, the file name.
        path_ = dir_.string() + "\\test.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode on both sides: the tests compare the exact bytes, CRLF line ends included, that
    // the profile functions put in the file.
    void write(const std::string &text) { std::ofstream(dir_ / "test.ini", std::ios::binary) << text; }
    std::string read() {
        std::ifstream f(dir_ / "test.ini", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(Profile, StringsAreTrimmedTruncatedAndDefaulted) {
    write("; comment\n[Skimreel]\ninterval= 5,15,30 \nquoted=\"a b\"\n[Next]\ninterval=1\n");
    char buf[40];
    // The value " 5,15,30 " after the equals sign loses its blanks, leaving 7 characters.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "interval", "x", buf, sizeof buf, path_.c_str()), 7u);
    EXPECT_STREQ(buf, "5,15,30");
    // The enclosing quotes are removed too, so "a b" comes back as 3 characters.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "quoted", "", buf, sizeof buf, path_.c_str()), 3u);
    EXPECT_STREQ(buf, "a b");
    // A buffer of 4 holds 3 characters and the terminator, and the count returned is those 3.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "interval", "", buf, 4, path_.c_str()), 3u);
    EXPECT_STREQ(buf, "5,1");
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "pieces", "6,8  ", buf, sizeof buf, path_.c_str()), 3u);
    EXPECT_STREQ(buf, "6,8") << "trailing blanks of the default are dropped";
    // A null default gives an empty string and 0.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "pieces", nullptr, buf, sizeof buf, path_.c_str()), 0u);
    EXPECT_STREQ(buf, "");
    // A null key lists the section's keys, a null section the sections.
    char list[64];
    // The list "interval\0quoted\0" is 16 bytes: 8 + 1 + 6 + 1, each name's terminator counted.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", nullptr, "", list, sizeof list, path_.c_str()), 16u);
    EXPECT_EQ(std::string(list, 16), std::string("interval\0quoted\0", 16));
    // Two names make 14 counted bytes, and the 15th byte is the extra null that closes the list.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, path_.c_str()), 14u);
    EXPECT_EQ(std::string(list, 15), std::string("Skimreel\0Next\0\0", 15));
}

TEST_F(Profile, WritingCreatesAndEditsTheFileInPlace) {
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "st0", "0", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "ivframe", "-1", path_.c_str()));
    // The first write creates the file, with CRLF line ends.
    EXPECT_EQ(read(), "[Skimreel]\r\nst0=0\r\nivframe=-1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "a", "1", path_.c_str()));
    // Section and key match without regard to case; the key takes the spelling of the new write,
    // and a new key goes at the end of its section.
    ASSERT_TRUE(WritePrivateProfileStringA("SKIMREEL", "ST0", "1", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "size", "2", path_.c_str()));
    EXPECT_EQ(read(), "[Skimreel]\r\nST0=1\r\nivframe=-1\r\nsize=2\r\n[Other]\r\na=1\r\n");
    // A null value removes the key, and a null key removes the whole section.
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "ivframe", nullptr, path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, path_.c_str()));
    EXPECT_EQ(read(), "[Skimreel]\r\nST0=1\r\nsize=2\r\n");
    EXPECT_EQ((int)GetPrivateProfileIntA("Skimreel", "st0", 0, path_.c_str()), 1);
    // A missing directory makes the write fail; it is not created.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", (dir_.string() + "\\no\\such\\dir.ini").c_str()));
}

TEST_F(Profile, CurrentDirectoryIsTheProcesses) {
    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(fs::path(buf), fs::current_path());
    // With a buffer of 2 the call returns the size needed, which is the length plus the
    // terminator.
    EXPECT_EQ(GetCurrentDirectoryA(2, buf), n + 1) << "too small: the size needed";
}

}  // namespace
