// Behaviour of critical sections, the tick count and the string helpers, on both sides.
#include "behaviour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Entering twice from the owning thread must not block. RecursionCount goes up by one for each
// entry and down by one for each Leave, so three Leaves bring it back to zero before
// DeleteCriticalSection.
TEST(Kernel, CriticalSectionsNestOnOneThread) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 2);
    EXPECT_TRUE(TryEnterCriticalSection(&cs)) << "the owner enters again";
    EXPECT_EQ(cs.RecursionCount, 3);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(cs.RecursionCount, 0);
    DeleteCriticalSection(&cs);
}

TEST(Kernel, SleepLetsTheTickCountAdvance) {
    DWORD start = GetTickCount();
    Sleep(100);
    DWORD passed = GetTickCount() - start;
    // When WINAPI_DIFFERS holds, only Sleep moves the clock, so the difference is exactly 100.
    // Otherwise the two readings are each rounded to a tick step, so the lower bound is 100 - 32 =
    // 68 ms.
    if (WINAPI_DIFFERS("the stand-in's Sleep advances its test clock by exactly the time asked for")) {
        EXPECT_EQ(passed, 100u);
    } else {
        EXPECT_GE(passed, 100u - 32u) << "the tick count moves in steps of up to 16 ms, read at both ends";
    }
}

TEST(Kernel, WsprintfFormatsAndStopsAt1024Characters) {
    char buf[2048];
    const char *title = "Skimreel  [ 1 - 10 / 100 ]   IV: 1   CF: 5";
    // The return value is the length of the formatted text without its terminator, so it must
    // equal strlen of the expected title.
    EXPECT_EQ(wsprintfA(buf, "%s  [ %d - %d / %d ]   IV: %d   CF: %d", "Skimreel", 1, 10, 100, 1, 5),
              (int)strlen(title));
    EXPECT_STREQ(buf, title);
    // %05d with -12 pads after the sign to five characters, giving -0012. %03u with 7 gives 007,
    // and %-3d left-aligns 1 in a field of three.
    wsprintfA(buf, "%ld|%5d|%-3d|%03u|%x|%X|%c|%%|%05d", -7L, 42, 1, 7u, 255u, 255u, 'Z', -12);
    EXPECT_STREQ(buf, "-7|   42|1  |007|ff|FF|Z|%|-0012");
    wsprintfA(buf, "%s\\%s", "C:\\dir", "skimreel.ini");
    EXPECT_STREQ(buf, "C:\\dir\\skimreel.ini");
    std::string long_text(3000, 'a');
    // Filling buf with 'z' first shows exactly where the write stopped: the terminator sits at
    // index 1023 and index 1024 is left untouched.
    memset(buf, 'z', sizeof buf);
    int n = wsprintfA(buf, "%s", long_text.c_str());
    EXPECT_EQ(strlen(buf), 1023u) << "1024 bytes with the terminator";
    EXPECT_EQ(buf[1024], 'z');
    // The count of a cut text: the documented length of what was stored on
    // one side, 1024 on the other.
    EXPECT_GE(n, 1023);
    EXPECT_LE(n, 1024);
}

TEST(Kernel, ShiftJisLeadBytesAndCharactersOfAnsiText) {
    struct Case {
        BYTE b;
        BOOL lead;
    } const cases[] = {{0x40, FALSE}, {0x5C, FALSE}, {0x80, FALSE}, {0x81, TRUE}, {0x95, TRUE}, {0x9F, TRUE},
                       {0xA0, FALSE}, {0xB1, FALSE}, {0xDF, FALSE}, {0xE0, TRUE}, {0xFC, TRUE}, {0xFD, FALSE}};
    // Each case pairs a byte with whether code page 932 treats it as a lead byte. The byte is
    // printed as an int so that a failing case names itself.
    for (const Case &c : cases) EXPECT_EQ(IsDBCSLeadByteEx(932, c.b) != FALSE, c.lead != FALSE) << int(c.b);
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xE8)) << "UTF-8 is no double-byte code page";
    // Whatever the code page, a character never runs past the end.
    const char text[] = "a\\";
    // CharNextA on the terminator at text + 2 stays where it is. A lone lead byte followed by the
    // terminator advances by one byte, not two.
    EXPECT_EQ(CharNextA(text), text + 1);
    EXPECT_EQ(CharNextA(text + 2), text + 2);
    const char lone_lead[] = "\x95";
    EXPECT_EQ(CharNextA(lone_lead), lone_lead + 1);
}

TEST(Kernel, StringCopiesStopAtTheBuffer) {
    char buf[8];
    memset(buf, 'z', sizeof buf);
    // lstrcpynA counts the terminator in its length, so 4 copies three characters and puts the
    // terminator at buf[3], leaving buf[4] as it was filled.
    EXPECT_EQ(lstrcpynA(buf, "abcdefgh", 4), buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'z');
    EXPECT_EQ(lstrcatA(buf, "de"), buf);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcmpiA("Skimreel", "SKIMREEL"), 0);
    BITMAPINFOHEADER h;
    // Filling with 0x5a first means any zeros found come from ZeroMemory. OR-ing four fields
    // checks them all in one comparison.
    memset(&h, 0x5a, sizeof h);
    ZeroMemory(&h, sizeof h);
    EXPECT_EQ(h.biSize | (DWORD)h.biWidth | h.biSizeImage | h.biClrImportant, 0u);
}

}  // namespace
