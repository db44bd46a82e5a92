// fill on random frames and bands: nothing outside the frame is touched (the
// filter asks for no room around it), the record rules hold, and bit 0 of
// the flag is set on every call.
#include "fuzz/filter_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in(data, size);
    const fuzz::FilterCall c = fuzz::read_call(in, *GetFilterTable(), 700);
    fuzz::check_empty_untouched(c, 0, 0);
    fuzz::Call call(c, 0, 0);
    call.run();
    FUZZ_CHECK(call.fpip.flag & 1);
    FUZZ_CHECK(call.fpip.w == c.w && call.fpip.h == c.h);
    return 0;
}
