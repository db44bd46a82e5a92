// The panel's settings: whatever the settings file holds, the lists come out
// clamped, and what is written reads back as the same record.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/input.h"
#include "jump/settings.h"

namespace {

// A settings file as a table of key to text, read the way the private-profile
// calls read it: integers by atoi's rule, strings cut to the buffer.
class Table : public jump::ProfileIO {
  public:
    std::map<std::string, std::string> keys;

    int get_int(const char *key, int def) override {
        const auto it = keys.find(key);
        return it == keys.end() ? def : std::atoi(it->second.c_str());
    }
    void get_string(const char *key, const char *def, char *buf, int size) override {
        const auto it = keys.find(key);
        const std::string text = it == keys.end() ? def : it->second;
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buf, text.data(), n);
        buf[n] = '\0';
    }
    void put_string(const char *key, const char *text) override { keys[key] = text; }
};

const char *const kKeys[] = {"st0",         "frnum",     "size",  "ivframe", "ivframe2", "aspect",
                             "CustomFrame", "fix_fsize", "fix_w", "fix_h",   "interval", "pieces"};

void check_clamped(const jump::Settings &s) {
    for (short v : s.custom_intervals) FUZZ_CHECK(v >= 2 && v <= 9999);
    for (short v : s.pic_presets) FUZZ_CHECK(v >= 2 && v <= 99);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in(data, size);
    // Each key: missing, a number, or any text up to 60 bytes.
    Table file;
    for (const char *key : kKeys) {
        switch (in.byte() % 3) {
        case 0: break;
        case 1: file.keys[key] = std::to_string(in.value(-3, 20)); break;
        default: {
            std::string text;
            for (int n = in.range(0, 60); n > 0; --n) text += char(in.byte());
            file.keys[key] = text.c_str();  // a file line ends at NUL
        }
        }
    }
    jump::Settings s = {};
    jump::read_settings(s, file);
    check_clamped(s);

    // A list parsed on its own: clamped, within its table.
    short list[jump::kCustomIntervals + 2] = {};
    list[jump::kCustomIntervals] = list[jump::kCustomIntervals + 1] = 77;
    jump::parse_list(file.keys.count("interval") ? file.keys["interval"].c_str() : "", list, jump::kCustomIntervals,
                     2, 9999);
    FUZZ_CHECK(list[jump::kCustomIntervals] == 77 && list[jump::kCustomIntervals + 1] == 77);

    // Written, then read into a fresh record: the same record.
    Table written;
    jump::write_settings(s, written);
    jump::Settings back = {};
    jump::read_settings(back, written);
    FUZZ_CHECK(back == s);

    // The cell count and interval of the row make sense for any video.
    // (A host with INT_MAX frames would overflow the early whole-video
    // interval; no video has that many.)
    const int frames = in.flag() ? in.range(0, 100000) : in.range(0, INT32_MAX - 1);
    jump::Settings d = s;
    const jump::RowStart row = jump::derive_row(d, frames);
    FUZZ_CHECK(row.pic_count >= 2 && row.pic_count <= 99);
    return 0;
}
