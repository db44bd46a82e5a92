// Behaviour of private profile files and the current directory, on both sides.
#include "winapi/tests/behaviour.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryA(sizeof dir, dir), 0u);
        // The panel's way: the current directory, a backslash, the file name.
        path_ = std::string(dir) + "\\qp_behaviour_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        // The file is removed through local() because path_ holds backslashes, which the C library
        // outside Windows would read as part of the file name.
        std::remove(local(path_).c_str());
    }
    void TearDown() override { std::remove(local(path_).c_str()); }

    // The name the C library opens: on Linux the stand-in reads backslashes
    // as separators, the C library does not.
    static std::string local(std::string p) {
#ifndef _WIN32
        // Each backslash becomes a forward slash; on Windows the string comes back unchanged.
        for (char &c : p)
            if (c == '\\') c = '/';
#endif
        return p;
    }
    // Replaces the whole file. Binary mode keeps "\r\n" exactly as given, since text mode could
    // translate line ends.
    void write(const std::string &text) { std::ofstream(local(path_), std::ios::binary) << text; }
    // Returns the raw bytes, so tests can check the exact CRLF layout; a missing file reads as an
    // empty string.
    std::string read() const {
        std::ifstream f(local(path_), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The UINT result is cast to int so a stored -1 compares as -1; "big=4294967295" comes back as
    // 0xFFFFFFFF, which the cast turns into -1.
    int get_int(const char *section, const char *key, int def) const {
        return (int)GetPrivateProfileIntA(section, key, def, path_.c_str());
    }

    // The Windows-style name given to the profile calls; local(path_) is the one for the C++
    // streams.
    std::string path_;
};

TEST_F(Profile, IntegersAreALeadingSignedNumberOrTheDefault) {
    write("[Skimreel]\r\nplain=12\r\nneg=-1\r\nspaced=  12abc \r\ntrailing=12abc\r\nword=abc\r\nplus=+5\r\n"
          "empty=\r\nbig=4294967295\r\nblank before =7\r\n");
    struct Case {
        const char *key;
        int def;
        int want;
    } cases[] = {
        {"plain", 0, 12}, {"neg", 0, -1},   {"spaced", 0, 12},   {"trailing", 0, 12}, {"word", 9, 0},
        {"plus", 0, 5},   {"empty", 9, 9},  {"missing", 40, 40}, {"PLAIN", 0, 12},    {"big", 0, -1},
        {"blank before", 0, 7},  // the blank between key and '=' is no part of the key
    };
    // Traced through the cases: "spaced=  12abc " gives 12, as leading blanks are skipped and
    // digits stop at 'a'; "word=abc" gives 0, not the default 9, because the key is present;
    // "empty=" falls back to 9; "PLAIN" finds "plain" because keys ignore case.
    for (const Case &k : cases) EXPECT_EQ(get_int("Skimreel", k.key, k.def), k.want) << k.key;
    EXPECT_EQ(get_int("skimreel", "neg", 0), -1) << "sections ignore case";
    EXPECT_EQ(get_int("Other", "plain", 3), 3) << "missing section";
    // Replaces the 4 characters ".ini" with "_none.ini", naming a file that SetUp never created.
    std::string none = path_.substr(0, path_.size() - 4) + "_none.ini";
    EXPECT_EQ((int)GetPrivateProfileIntA("Skimreel", "plain", 3, none.c_str()), 3) << "missing file";
}

TEST_F(Profile, StringsAreTrimmedCutToTheBufferAndDefaulted) {
    write("; comment\r\n[Skimreel]\r\ninterval= 5,15,30 \r\nquoted=\"a b\"\r\n[Next]\r\ninterval=1\r\n");
    char buf[40];
    const char *p = path_.c_str();
    // " 5,15,30 " is trimmed to 7 characters; the count leaves out the terminator.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "interval", "x", buf, sizeof buf, p), 7u);
    EXPECT_STREQ(buf, "5,15,30");
    // The surrounding double quotes are dropped, so the value reads as 3 characters.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "quoted", "", buf, sizeof buf, p), 3u);
    EXPECT_STREQ(buf, "a b");
    EXPECT_EQ(GetPrivateProfileStringA("Next", "interval", "", buf, sizeof buf, p), 1u);
    EXPECT_STREQ(buf, "1");
    struct Limit {
        DWORD size;
        DWORD want;
        const char *text;
    } limits[] = {{4, 3, "5,1"}, {8, 7, "5,15,30"}, {7, 6, "5,15,3"}, {1, 0, ""}};
    for (const Limit &k : limits) {
        // Filling with 'z' makes any byte written at buf[size] visible.
        memset(buf, 'z', sizeof buf);
        EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "interval", "", buf, k.size, p), k.want) << k.size;
        EXPECT_STREQ(buf, k.text) << k.size;
        EXPECT_EQ(buf[k.size], 'z') << "nothing written past the buffer of " << k.size;
    }
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "pieces", "6,8", buf, sizeof buf, p), 3u);
    EXPECT_STREQ(buf, "6,8");
    // A buffer of 3 holds "6," and the terminator, so the call returns 2.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "pieces", "6,8", buf, 3, p), 2u) << "the default is cut too";
    EXPECT_STREQ(buf, "6,");
    // A null default gives an empty string and 0.
    EXPECT_EQ(GetPrivateProfileStringA("Skimreel", "pieces", nullptr, buf, sizeof buf, p), 0u);
    EXPECT_STREQ(buf, "");
}

TEST_F(Profile, WritingCreatesTheFileAndTheSectionAndEditsInPlace) {
    const char *p = path_.c_str();
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "st0", "0", p));
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "ivframe", "-1", p));
    EXPECT_EQ(read(), "[Skimreel]\r\nst0=0\r\nivframe=-1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "a", "1", p));
    // Section and key names match without regard to case, so this updates st0 instead of adding a
    // second section.
    ASSERT_TRUE(WritePrivateProfileStringA("SKIMREEL", "ST0", "1", p));
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "size", "2", p));
    EXPECT_EQ(get_int("Skimreel", "st0", 9), 1);
    EXPECT_EQ(get_int("Other", "a", 9), 1);
    EXPECT_EQ(get_int("Skimreel", "size", 9), 2);
    std::string text = read();
    // Either spelling is accepted; the test does not fix whether the stored key keeps its old
    // case.
    EXPECT_EQ(text.find("ST0=1\r\n") != std::string::npos || text.find("st0=1\r\n") != std::string::npos, true)
        << text;
    EXPECT_LT(text.find("size=2"), text.find("[Other]")) << "a new key joins its own section:\n" << text;
    // A null value deletes the key, a null key the section.
    ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "ivframe", nullptr, p));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, p));
    EXPECT_EQ(get_int("Skimreel", "ivframe", 9), 9);
    EXPECT_EQ(get_int("Other", "a", 9), 9);
    EXPECT_EQ(read().find("Other"), std::string::npos) << read();
}

TEST_F(Profile, WrittenValuesReadBackAsIntegers) {
    struct Case {
        const char *value;
        int def;
        int want;
    } cases[] = {{" 12abc", 5, 12}, {"-1", 5, -1}, {"", 5, 5}, {"2147483647", 5, 2147483647},
                   {"0x10", 5, 16}, {"010", 5, 10}, {"0b101", 5, 5}, {"-0x10", 5, -16}};
    // Each case overwrites the same key, so the file holds one value at a time.
    for (const Case &k : cases) {
        ASSERT_TRUE(WritePrivateProfileStringA("Skimreel", "value", k.value, path_.c_str()));
        EXPECT_EQ(get_int("Skimreel", "value", k.def), k.want) << '"' << k.value << '"';
    }
}

TEST_F(Profile, CurrentDirectoryGivesTheSizeNeededWhenTheBufferIsShort) {
    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    ASSERT_GT(n, 0u);
    EXPECT_EQ((DWORD)strlen(buf), n);
    // n excludes the terminator, as the strlen check shows, so a short buffer gets back n + 1
    // instead of a copied count.
    EXPECT_EQ(GetCurrentDirectoryA(2, buf), n + 1) << "too small: the size needed, with the terminator";
}

}  // namespace
