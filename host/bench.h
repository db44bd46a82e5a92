// qhost bench: what each filter plug-in costs per frame, as the host runs it,
// against a memcpy of the same frame between the same two buffers, timed in
// turn in one run; with --peer, ffmpeg's nearest filters beside it.
#pragma once

#include <string>
#include <vector>

namespace qhost {

struct BenchOptions {
    std::vector<std::string> plugins;  // PLUGIN or PLUGIN:settings (then the one case timed); none: those beside qhost
    int w = 1920, h = 1080;            // frame size of every case but those with a size of their own
    int rounds = 21;                   // kernel and memcpy pairs per case, >= 1
    bool json = false;                 // JSON on stdout instead of the table
    bool peer = false;                 // also time ffmpeg, when it is installed
};

// Runs the cases and prints the table (or JSON). Throws Error on a plug-in
// that cannot be loaded or misbehaves, and on a failed write to stdout.
int run_bench(const BenchOptions &opt);

}  // namespace qhost
