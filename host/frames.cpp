#include "host/frames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "host/foreign_call.h"

namespace qhost {

namespace {

inline bool poisoned(const PIXEL_YC &p) {
    return p.y == Frames::kPoison.y && p.cb == Frames::kPoison.cb && p.cr == Frames::kPoison.cr;
}

// n pixels of poison, doubling what is written each step.
void poison(PIXEL_YC *p, size_t n) {
    if (n == 0) return;
    p[0] = Frames::kPoison;
    for (size_t done = 1; done < n;) {
        const size_t k = std::min(done, n - done);
        std::memcpy(p + done, p, k * sizeof(PIXEL_YC));
        done += k;
    }
}

// Asks the system for every page of a new block at once, where it can: one
// call instead of a page fault per 4 KB. The four frames of a full HD run
// took 34 ms to make one fault at a time, before the first picture was read.
void populate(PIXEL_YC *p, size_t n) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t kPage = 4096;
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const uintptr_t b = reinterpret_cast<uintptr_t>(p + n) & ~(kPage - 1);
    if (b > a) madvise(reinterpret_cast<void *>(a), b - a, MADV_POPULATE_WRITE);  // advice only: faults do the same
#else
    (void)p, (void)n;
#endif
}

size_t count_damaged(const PIXEL_YC *p, size_t n) {
    size_t bad = 0;
    for (size_t i = 0; i < n; ++i) bad += !poisoned(p[i]);
    return bad;
}

}  // namespace

Frames::Frames(int w, int h) {
    // Rounded up to whole 8-pixel groups: rows then start 16-byte aligned
    // every eighth row, and a pitch that is a multiple of 8 keeps the
    // alignment of the origin.
    max_w_ = (std::max(w, kMinW) + 5 + 7) & ~7;
    max_h_ = std::max(h, kMinH);
    guard_ = size_t(max_w_) + 64;
    alloc_ = guard_ + room_before() + size_t(max_w_) * size_t(max_h_) + room_after() + guard_;
    edit_ = allocate();
    temp_ = allocate();
}

PIXEL_YC *Frames::allocate() {
    // Fresh memory costs page faults once; every later frame reuses it.
    blocks_.emplace_back(new PIXEL_YC[alloc_]);
    populate(blocks_.back().get(), alloc_);
    poison(blocks_.back().get(), alloc_);
    return blocks_.back().get() + origin_offset();
}

void Frames::add_spares(int n) {
    for (int i = 0; i < n; ++i) spares_.push_back(allocate());
}

size_t Frames::damaged_guard() const {
    size_t bad = 0;
    for (const auto &block : blocks_)
        bad += count_damaged(block.get(), guard_) + count_damaged(block.get() + alloc_ - guard_, guard_);
    return bad;
}

void Frames::poison_slack() {
    PIXEL_YC *t = base_of(temp_);
    std::fill(t + guard_, t + alloc_ - guard_, kPoison);
    PIXEL_YC *e = base_of(edit_);
    std::fill(e + guard_, edit_, kPoison);
    for (int y = 0; y < h_; ++y) std::fill(edit_ + size_t(y) * max_w_ + w_, edit_ + size_t(y + 1) * max_w_, kPoison);
    std::fill(edit_ + size_t(h_) * max_w_, e + alloc_ - guard_, kPoison);
}

std::string Frames::call(FILTER &fp) {
#ifndef NDEBUG
    poison_slack();
#endif
    FILTER_PROC_INFO fpip{0, edit_, temp_, w_, h_, max_w_, max_h_};
    const BOOL ok = foreign_call("func_proc", fp.func_proc, &fp, &fpip);
    if (size_t bad = damaged_guard())
        return "wrote " + std::to_string(bad) + " pixels outside the frames it was lent";
    if (fpip.max_w != max_w_ || fpip.max_h != max_h_) return "changed max_w or max_h";
    const bool same = fpip.ycp_edit == edit_ && fpip.ycp_temp == temp_;
    const bool swapped = fpip.ycp_edit == temp_ && fpip.ycp_temp == edit_;
    if (!same && !swapped) return "changed the frame pointers other than by exchanging them";
    if (!fits(fpip.w, fpip.h))
        return "returned a " + std::to_string(fpip.w) + "x" + std::to_string(fpip.h) +
               " picture, larger than its frames allow";
    if (!ok) return "reported a failure";
    edit_ = fpip.ycp_edit;
    temp_ = fpip.ycp_temp;
    w_ = fpip.w;
    h_ = fpip.h;
    return {};
}

}  // namespace qhost
