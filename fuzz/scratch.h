// A scratch directory of this process under /tmp, removed when it exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/input.h"

namespace fuzz {

inline const std::string &scratch_dir() {
    // Never destroyed, so that the removal at exit still has the name.
    static const std::string *dir = [] {
        char tmpl[] = "/tmp/qp_fuzz_XXXXXX";
        const char *d = mkdtemp(tmpl);
        if (!d) broken("cannot make a scratch directory");
        return new std::string(d);
    }();
    static const bool removed_at_exit = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*dir, ec);
    }) == 0;
    (void)removed_at_exit;
    return *dir;
}

}  // namespace fuzz
