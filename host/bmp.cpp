// 24-bit BMP files and numbered sequences of them.
#include "host/formats.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/ansi_path.h"
#include "host/color.h"
#include "host/error.h"
#include "host/files.h"

namespace qhost {

namespace {

// BMP header fields are little-endian; assembling them byte by byte reads them the same way on any
// host and from any offset, with no alignment needed.
uint32_t le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// The whole file into data, reusing its memory.
void read_file(const std::string &path, std::vector<uint8_t> &data) {
    InFile in(path);
    data.clear();
    if (in.size() >= 0) {
        data.resize(size_t(in.size()));
        // Getting fewer bytes than the reported size is treated as the file changing during the
        // read.
        if (in.read(data.data(), data.size()) != data.size()) fail(kBadInput, path, "changed while being read");
    } else {
        uint8_t buf[65536];
        for (size_t n; (n = in.read(buf, sizeof buf)) > 0;) data.insert(data.end(), buf, buf + n);
    }
}

// The constructor fixes the frame size from the first file; each read(i) loads file first_ + i
// into the reused data_ buffer, checks its size and converts it to PIXEL_YC rows.
class BmpSource : public Source {
  public:
    // A single file, or a printf pattern with one %d for a numbered sequence.
    BmpSource(const std::string &path, bool sequence, Rate rate) : pattern_(path), sequence_(sequence) {
        name_ = path;
        rate_ = rate;
        if (sequence_) {
            // The numbers that exist, from a listing of the folder: the
            // sequence starts at the lowest and must have no gap.
            const std::vector<int> numbers = sequence_numbers();
            if (numbers.empty()) fail(kBadInput, path, "no file of the numbered sequence exists");
            first_ = numbers.front();
            count_ = 1;
            while (size_t(count_) < numbers.size() && numbers[size_t(count_)] == first_ + count_) ++count_;
            if (size_t(count_) < numbers.size())
                fail(kBadInput, file(first_ + count_),
                     "is missing from the sequence (" + file(first_) + " .. " + file(first_ + count_ - 1) +
                         " exist, then " + file(numbers[size_t(count_)]) + ")");
        }
        // For a single file first_ stays 0 and file() ignores its argument; the first file is
        // parsed here only to learn the frame size.
        read_file(file(first_), data_);
        const BmpLayout b = parse_bmp(file(first_), data_);
        w_ = b.w;
        h_ = b.h;
        chroma_ = Chroma::k444;
    }

    int count() const override { return count_; }

    bool read(int i, PIXEL_YC *dst, int pitch) override {
        if (i < 0 || i >= count_) return false;
        const std::string name = file(first_ + i);
        read_file(name, data_);
        const BmpLayout b = parse_bmp(name, data_);
        // Every frame must keep the first file's width and height; a file of another size fails
        // instead of being converted.
        if (b.w != w_ || b.h != h_)
            fail(kBadInput, name, "picture is " + std::to_string(b.w) + "x" + std::to_string(b.h) +
                                      ", the sequence's first is " + std::to_string(w_) + "x" + std::to_string(h_));
        convert_bmp(b, data_, dst, pitch);
        return true;
    }

  private:
    // Every number n for which file(n) is a file in the pattern's folder,
    // in order.
    std::vector<int> sequence_numbers() const {
        const std::string folder = folder_of(pattern_);
        const std::string name_pattern = file_name_of(pattern_);
        // Only the file-name part is searched for the conversion, so a pattern whose only lone %
        // sits in the folder part finds none here and is rejected.
        const size_t conv = name_pattern.find('%') == std::string::npos ? std::string::npos : conversion_at(name_pattern);
        if (conv == std::string::npos) fail(kBadInput, pattern_, "the number must be in the file name, not in a folder's");
        // The literal text before the number, for a quick test of each name.
        std::string prefix;
        // Copies the literal text up to the conversion and turns each %% into one %, so
        // a%%b_%04d.bmp gives the prefix a%b_.
        for (size_t i = 0; i < conv; ++i) {
            prefix += name_pattern[i];
            if (name_pattern[i] == '%') ++i;  // %% is one %
        }
        std::vector<int> numbers;
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            const size_t digits = name.find_first_not_of("0123456789", prefix.size());
            const size_t n = (digits == std::string::npos ? name.size() : digits) - prefix.size();
            // Names with no digits after the prefix are skipped, and at most nine digits are
            // taken, which keeps atoi below 1,000,000,000 and so inside int.
            if (n == 0 || n > 9) continue;
            const int number = std::atoi(name.c_str() + prefix.size());
            // Only names that the pattern makes: clip_7.bmp is not frame 7 of clip_%04d.bmp.
            const std::string made = file(number);
            // Formatting the number back and comparing whole names also rejects other endings,
            // such as clip_0007.txt for clip_%04d.bmp.
            if (file_name_of(made) != name) continue;
            if (file_exists(made)) numbers.push_back(number);
        }
        if (ec) fail(kBadInput, pattern_, "cannot list folder " + folder + ": " + ec.message());
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        return numbers;
    }

    // Where the one conversion of a file-name pattern starts.
    static size_t conversion_at(const std::string &p) {
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i] != '%') continue;
            if (i + 1 < p.size() && p[i + 1] == '%') {
                ++i;
                continue;
            }
            return i;
        }
        return std::string::npos;
    }

    std::string file(int i) const {
        // A single file's path is used as it stands; for a sequence the number is formatted into
        // the pattern, so clip_%04d.bmp with 12 gives clip_0012.bmp.
        if (!sequence_) return pattern_;
        char buf[4096];
        std::snprintf(buf, sizeof buf, pattern_.c_str(), i);
        return buf;
    }

    std::string pattern_;
    bool sequence_;
    int first_ = 0, count_ = 1;
    std::vector<uint8_t> data_;  // the current file, reused
};

}  // namespace

// True when the path holds one %d conversion (with an optional 0 flag and
// width) and no other conversion but %%.
bool is_sequence_pattern(const std::string &p) {
    int conversions = 0;
    // Each lone % must be followed by at most three digits and then a d: %d, %4d and %04d pass,
    // while %00004d, %x and %-4d fail.
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') continue;
        if (i + 1 < p.size() && p[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < p.size() && j - i <= 3 && p[j] >= '0' && p[j] <= '9') ++j;
        if (j >= p.size() || p[j] != 'd') return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

BmpLayout parse_bmp(const std::string &name, const std::vector<uint8_t> &f) {
    if (f.size() < 2 || f[0] != 'B' || f[1] != 'M') fail(kBadInput, name, "is not a BMP file (no BM signature)");
    // The 14-byte file header and the 40-byte information header must both be present before any
    // field is read.
    if (f.size() < 14 + 40) fail(kBadInput, name, "BMP header is truncated");
    const uint32_t offset = le32(&f[10]), dib = le32(&f[14]);
    // Larger information headers are accepted, but only the fields they share with the 40-byte one
    // are read; the pixels are found through the offset at byte 10.
    if (dib < 40 || dib > 1024) fail(kBadInput, name, "BMP information header of " + std::to_string(dib) + " bytes is not supported");
    const int32_t w = int32_t(le32(&f[18])), h = int32_t(le32(&f[22]));
    const int bpp = le16(&f[28]);
    const uint32_t compression = le32(&f[30]);
    if (le16(&f[26]) != 1) fail(kBadInput, name, "BMP has more than one plane");
    if (bpp != 24) fail(kBadInput, name, "BMP has " + std::to_string(bpp) + " bits per pixel; only 24 are supported");
    if (compression != 0) fail(kBadInput, name, "BMP is compressed; only uncompressed files are supported");
    // INT32_MIN has no positive int32 counterpart, so it is rejected before the height's magnitude
    // is taken and stored in an int.
    if (h == INT32_MIN) fail(kBadInput, name, "BMP height is out of range");
    const int64_t aw = w, ah = h < 0 ? -int64_t(h) : h;
    check_size(name, aw, ah);
    // Each stored row is padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
    const size_t row = (size_t(aw) * 3 + 3) & ~size_t(3);
    // The last row may come without its padding.
    if (offset < 14 + dib || offset > f.size() || f.size() - offset < row * size_t(ah - 1) + size_t(aw) * 3)
        fail(kBadInput, name, "BMP pixel data is truncated or misplaced");
    return {int(aw), int(ah), h > 0, offset, row};
}

void convert_bmp(const BmpLayout &b, const std::vector<uint8_t> &f, PIXEL_YC *dst, int pitch) {
    for (int y = 0; y < b.h; ++y) {
        // Bottom-up files store the picture's last row first, so output row y reads file row
        // h-1-y.
        const int file_row = b.bottom_up ? b.h - 1 - y : y;
        bgr_to_yc(dst + ptrdiff_t(y) * pitch, &f[b.offset + size_t(file_row) * b.row], b.w);
    }
}

Picture decode_bmp(const std::string &name, const std::vector<uint8_t> &f) {
    const BmpLayout b = parse_bmp(name, f);
    Picture p;
    p.w = b.w;
    p.h = b.h;
    p.px.resize(size_t(b.w) * size_t(b.h));
    convert_bmp(b, f, p.px.data(), b.w);
    return p;
}

std::unique_ptr<Source> open_bmp_source(const std::string &path, bool sequence, Rate rate) {
    return std::make_unique<BmpSource>(path, sequence, rate);
}

}  // namespace qhost
