// The plug-in loaded as the host loads it: an export through its own file
// services gives the same bytes on every build, and on Windows its settings
// dialog opens from its own resources and stores the pattern only on OK.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/foreign_call.h"
#include "host/module.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// 3 x 2 pixels, two frames: rows of 9 bytes padded to 12, bottom row first.
constexpr int kW = 3, kH = 2, kFrameBytes = 24, kFrames = 2;
// The first test fills these bytes; get_frame hands the plug-in a pointer into the row for frame
// numbers 0 and 1.
uint8_t frame_data[kFrames][kFrameBytes];

void *QP_CDECL get_frame(int frame) { return frame_data[frame]; }
BOOL QP_CDECL no_stop() { return FALSE; }
BOOL QP_CDECL progress(int, int) { return TRUE; }
BOOL QP_CDECL notify() { return TRUE; }

// Each test that changes the pattern sets it back to "_%d" at its end, so a later test starts from
// the loaded default.
class StillseqModule : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(module_.open(STILLSEQ_MODULE)) << module_.error();
        table_ = module_.output_table();
        ASSERT_NE(table_, nullptr);
    }

    std::string pattern() const {
        char block[256];
        // The whole 256-byte block is copied out; the string ends at its first NUL, which
        // set_config always puts at byte 255 at the latest.
        EXPECT_EQ(qhost::foreign_call("func_get_config", table_->func_get_config, block, sizeof block), 256);
        return block;
    }
    void set_pattern(const char *p) {
        char block[256] = {};
        // The zero-initialised block keeps byte 255 a NUL, since at most 255 bytes are copied.
        std::strncpy(block, p, 255);
        ASSERT_EQ(qhost::foreign_call("func_set_config", table_->func_set_config, block, 256), 256);
    }

    qhost::Module module_;
    OUTPUT_DLL *table_ = nullptr;
};

std::vector<uint8_t> read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(StillseqModule, ExportsTheSameBytesOnEveryBuild) {
    for (int f = 0; f < kFrames; ++f)
        for (int i = 0; i < kFrameBytes; ++i) frame_data[f][i] = uint8_t(i % 12 < 9 ? 1 + i * 7 + f * 100 : 0);

    // A folder of this run's own: other builds may run the same test at once.
    fs::path dir;
    // create_directory returns false when the folder already exists, so the tick counts up until a
    // new one is made.
    for (auto tick = std::chrono::steady_clock::now().time_since_epoch().count();; ++tick) {
        dir = fs::temp_directory_path() / ("stillseq-module-" + std::to_string(tick));
        if (fs::create_directory(dir)) break;
    }
    const std::string path = (dir / "clip.bmp").string();
    OUTPUT_JOB job{};
    job.w = kW;
    job.h = kH;
    job.frame_count = kFrames;
    job.frame_bytes = kFrameBytes;
    job.output_path = path.c_str();
    job.func_get_frame = get_frame;
    job.func_stop_requested = no_stop;
    job.func_report_progress = progress;
    job.func_notify_frame = notify;
    set_pattern("_%02d");
    ASSERT_EQ(qhost::foreign_call("func_output", table_->func_output, &job), TRUE);

    // File size 78 = 54 + 24 at offset 2, pixel offset 54 at offset 10, then 40, width 3, height
    // 2, one plane and 24 bits per pixel.
    const uint8_t header[54] = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    for (int f = 0; f < kFrames; ++f) {
        std::vector<uint8_t> expect(sizeof header + kFrameBytes);
        std::memcpy(expect.data(), header, sizeof header);
        std::memcpy(expect.data() + sizeof header, frame_data[f], kFrameBytes);
        // With "_%02d", frame 0 becomes "00" before the extension, giving clip_00.bmp and
        // clip_01.bmp.
        EXPECT_EQ(read_file(dir / ("clip_0" + std::to_string(f) + ".bmp")), expect) << "frame " << f;
    }
    // Exactly two entries: the export left no extra or temporary file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), kFrames);
    fs::remove_all(dir);
    set_pattern("_%d");
}

#if defined(_WIN32)

// The dialog is driven from a thread timer, which its modal loop dispatches:
// once it is up, the timer checks what it shows, types into the edit field
// and presses a button.
struct DialogScript {
    DialogScript(const char *text, UINT press) : type(text), button(press) {}
    const char *type;  // text put into the edit field
    UINT button;       // IDOK or IDCANCEL
    HWND dialog = nullptr;
    int ticks = 0;
    std::wstring title, field_before;
    std::vector<std::wstring> texts;
    std::vector<int> ids;
};
// The timer callback receives no pointer of the test's own, so the script it follows is reached
// through this global.
DialogScript *script;

BOOL CALLBACK find_dialog(HWND hwnd, LPARAM found) {
    char cls[16];
    // "#32770" is the window class of dialog boxes; a hidden one is skipped.
    if (GetClassNameA(hwnd, cls, sizeof cls) && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND *>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

std::wstring text_of(HWND hwnd) {
    wchar_t buf[256] = {};
    GetWindowTextW(hwnd, buf, 256);
    return buf;
}

void CALLBACK drive_dialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) {
        // 200 ticks of 20 ms give the dialog about four seconds to appear.
        if (++script->ticks > 200) KillTimer(nullptr, timer);  // never came up: the test fails below
        return;
    }
    KillTimer(nullptr, timer);
    script->dialog = dialog;
    script->title = text_of(dialog);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        script->texts.push_back(text_of(c));
        // The cast to short turns a control ID of 0xFFFF into -1, the value the expected list uses
        // for the labels.
        script->ids.push_back(short(GetDlgCtrlID(c)));
    }
    script->field_before = text_of(GetDlgItem(dialog, 100));
    SetDlgItemTextA(dialog, 100, script->type);
    // The click is posted, not sent, so the dialog's own loop handles it after this callback
    // returns, with the button's handle as a real click would give.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(script->button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, int(script->button))));
}

BOOL run_dialog(OUTPUT_DLL *table, HINSTANCE instance, DialogScript &s) {
    script = &s;
    // The thread timer has no window; the modal loop of the dialog, on this same thread,
    // dispatches it.
    SetTimer(nullptr, 0, 20, drive_dialog);
    // The call blocks until the scripted button ends the dialog.
    return qhost::foreign_call("func_config", table->func_config, nullptr, instance);
}

TEST_F(StillseqModule, DialogShowsThePatternAndStoresItOnOk) {
    set_pattern("_%d");
    DialogScript ok{"%03d", IDOK};
    EXPECT_EQ(run_dialog(table_, module_.instance(), ok), TRUE);
    ASSERT_NE(ok.dialog, nullptr) << "the dialog did not open";
    EXPECT_EQ(ok.title, L"連番BMP出力の設定");
    EXPECT_EQ(ok.texts, (std::vector<std::wstring>{L"OK", L"ｷｬﾝｾﾙ", L"連番ファイル名の付け方",
                                                   L"%d = 番号 ( printfのように使えます )", L"_%d"}));
    EXPECT_EQ(ok.ids, (std::vector<int>{1, 2, -1, -1, 100}));
    EXPECT_EQ(ok.field_before, L"_%d");
    EXPECT_EQ(pattern(), "%03d");

    DialogScript cancel{"_edited_%d", IDCANCEL};
    EXPECT_EQ(run_dialog(table_, module_.instance(), cancel), TRUE);
    ASSERT_NE(cancel.dialog, nullptr);
    EXPECT_EQ(cancel.field_before, L"%03d");
    EXPECT_EQ(pattern(), "%03d");

    DialogScript empty{"", IDOK};
    EXPECT_EQ(run_dialog(table_, module_.instance(), empty), TRUE);
    // OK stores whatever the field holds, even an empty pattern, without checking it.
    EXPECT_EQ(pattern(), "");
    set_pattern("_%d");
}

#endif

}  // namespace
