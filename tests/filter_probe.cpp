// filter_probe: runs a filter plug-in, loaded as the host loads it, over the
// cases of a golden file and compares each result picture's CRC with the
// recorded one. The same file is checked by the Linux build and, under wine,
// by the Windows build, so both must give the same bytes.
//
//   filter_probe PLUGIN GOLDEN           check; exit 1 on any difference
//   filter_probe --walk PLUGIN GOLDEN    check once per way a foreign host may
//                                        call: the stack shift rotating, then
//                                        each shift of 4, 8 and 12 with the FPU
//                                        as it is, in single precision and
//                                        rounding toward zero
//   filter_probe --write PLUGIN GOLDEN   record the results into GOLDEN
//
// A golden line is
//   w h pitch max_h seed : track values : check values => crc w h swapped
// and lines starting with # are kept as they are. The last line printed,
//   N passed, M failed, results XXXXXXXX
// ends with the CRC of every case's result text, one digest per run that
// builds and CPU levels can be compared by; a walk prints one such line per
// way of calling first, and its last line counts them all and fails unless
// every way gave the same digest.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/foreign_call.h"
#include "host/module.h"
#include "testkit/frame.h"

namespace {

struct Case {
    int w = 0, h = 0, pitch = 0, max_h = 0;
    uint32_t seed = 0;
    std::vector<int> track, check;
};

bool parse_case(const std::string &text, Case &c) {
    std::istringstream in(text);
    std::string sep;
    if (!(in >> c.w >> c.h >> c.pitch >> c.max_h >> c.seed >> sep) || sep != ":") return false;
    std::vector<int> *into = &c.track;
    for (std::string tok; in >> tok;) {
        if (tok == ":") {
            if (into == &c.check) return false;
            into = &c.check;
        } else {
            into->push_back(std::stoi(tok));
        }
    }
    return into == &c.check && c.w <= c.pitch && c.h <= c.max_h;
}

std::string run_case(const FILTER_DLL &table, Case c) {
    testkit::Frame edit(c.pitch, c.max_h), temp(c.pitch, c.max_h);
    edit.randomize(c.w, c.h, c.seed);
    c.track.resize(size_t(table.track_n > 0 ? table.track_n : 0));
    c.check.resize(size_t(table.check_n > 0 ? table.check_n : 0));

    FILTER fp{};
    fp.flag = table.flag;
    fp.name = table.name;
    fp.track_n = table.track_n;
    fp.check_n = table.check_n;
    fp.func_proc = table.func_proc;
    fp.track = c.track.data();
    fp.check = c.check.data();
    FILTER_PROC_INFO fpip{0, edit.origin(), temp.origin(), c.w, c.h, c.pitch, c.max_h};
    qhost::foreign_call("func_proc", table.func_proc, &fp, &fpip);

    const uint32_t crc = testkit::picture_crc(fpip.ycp_edit, fpip.w, fpip.h, c.pitch);
    char out[80];
    std::snprintf(out, sizeof out, "%08" PRIx32 " %d %d %d", crc, fpip.w, fpip.h, fpip.ycp_edit != edit.origin());
    return out;
}

// One run over every case of the golden file.
struct Pass {
    int cases = 0, failures = 0;
    uint32_t digest = 0;
    std::vector<std::string> lines;  // the golden file with this run's results
};

Pass run_pass(const FILTER_DLL &table, const std::vector<std::string> &golden, bool write) {
    Pass p;
    for (const std::string &line : golden) {
        if (line.empty() || line[0] == '#') {
            p.lines.push_back(line);
            continue;
        }
        const size_t arrow = line.find(" =>");
        const std::string text = line.substr(0, arrow);
        Case c;
        parse_case(text, c);
        const std::string got = run_case(table, c);
        p.digest = testkit::crc32(p.digest, got.data(), got.size());
        ++p.cases;
        if (!write && (arrow == std::string::npos || line.substr(arrow + 4) != got)) {
            std::fprintf(stderr, "%s\n  got %s\n", line.c_str(), got.c_str());
            ++p.failures;
        }
        p.lines.push_back(text + " => " + got);
    }
    return p;
}

// The ways of calling that --walk goes through: the default first.
std::vector<qhost::ForeignHost> walk() {
    std::vector<qhost::ForeignHost> ways{{}};
    for (qhost::FpuMode fpu : {qhost::FpuMode::kAsIs, qhost::FpuMode::kSingle, qhost::FpuMode::kChop})
        for (int shift : {4, 8, 12}) ways.push_back({shift, fpu});
    return ways;
}

std::string describe(const qhost::ForeignHost &way) {
    const char *const fpu[] = {"as-is", "single", "chop"};
    return "stack shift " + (way.stack_shift == qhost::ForeignHost::kRotate ? "rotating" : std::to_string(way.stack_shift)) +
           ", fpu " + fpu[int(way.fpu)];
}

bool print_line(const std::string &prefix, const Pass &p) {
    return std::printf("%s%d passed, %d failed, results %08" PRIx32 "\n", prefix.c_str(), p.cases - p.failures,
                       p.failures, p.digest) >= 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string mode = argc == 4 ? argv[1] : "";
    const bool write = mode == "--write", walking = mode == "--walk";
    if (argc != 3 + (write || walking)) {
        std::fprintf(stderr, "usage: filter_probe [--walk | --write] PLUGIN GOLDEN\n");
        return 2;
    }
    const char *plugin = argv[argc - 2], *golden_path = argv[argc - 1];
    qhost::Module module;
    if (!module.open(plugin)) {
        std::fprintf(stderr, "%s: %s\n", plugin, module.error().c_str());
        return 2;
    }
    const FILTER_DLL *table = module.filter_table();
    if (!table || !table->func_proc) {
        std::fprintf(stderr, "%s: not a filter plug-in\n", plugin);
        return 2;
    }
    std::ifstream in(golden_path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", golden_path);
        return 2;
    }
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);) {
        Case c;
        if (!line.empty() && line[0] != '#' && !parse_case(line.substr(0, line.find(" =>")), c)) {
            std::fprintf(stderr, "%s: bad case: %s\n", golden_path, line.c_str());
            return 2;
        }
        golden.push_back(line);
    }

    Pass total;
    bool ok = true;
    for (const qhost::ForeignHost &way : walking ? walk() : std::vector<qhost::ForeignHost>{{}}) {
        qhost::set_foreign_host(way);
        const Pass p = run_pass(*table, golden, write);
        if (walking) ok = print_line(describe(way) + ": ", p) && ok;
        if (!total.cases) {
            total.digest = p.digest;
        } else if (p.digest != total.digest) {
            std::fprintf(stderr, "%s: the results differ from the first way's\n", describe(way).c_str());
            ++total.failures;
        }
        total.cases += p.cases;
        total.failures += p.failures;
        total.lines = p.lines;
    }
    if (write) {
        std::ofstream out(golden_path, std::ios::trunc);
        for (const auto &l : total.lines) out << l << '\n';
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", golden_path);
            return 2;
        }
    }
    if (!print_line("", total) || !ok || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "filter_probe: cannot write the result\n");
        return 2;
    }
    return total.failures ? 1 : 0;
}
