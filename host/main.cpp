// qhost: the reference host. Loads filter and output plug-ins and runs them on
// real video from the command line.
//
// Exit codes: 0 success, 1 a failure while running, 2 a usage or input error.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cwchar>
// The Windows C runtime names this function _isatty; the mapping lets the progress check in
// cmd_run ask isatty(1) and isatty(2) the same way on every platform.
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "host/ansi_path.h"
#include "host/bench.h"
#include "host/error.h"
#include "host/files.h"
#include "host/foreign_call.h"
#include "host/media.h"
#include "host/plugin.h"
#include "host/run.h"
#include "host/text.h"

#if defined(QHOST_HAVE_PANEL)
// Entry of the panel command; dispatch hands it the command name as its argv[0], then the
// remaining arguments with the call options already removed, followed by a null pointer.
int panel_main(int argc, char **argv);
#endif

namespace qhost {
namespace {

// The help texts are printed whole by print_help; kUsage and each command's own text list the same
// options, so a change to one usually needs the other.
const char kInfoUsage[] =
    "usage: qhost info PLUGIN...\n"
    "\n"
    "Prints each plug-in's table: name, tracks, check boxes, flag, information,\n"
    "file filter. Settings of `qhost run --filter` name a track or check box by\n"
    "its name or by the number shown here.\n";

const char kRunUsage[] =
    "usage: qhost run [INPUT] [--filter PLUGIN[:SETTING=VALUE,...]]... OUTPUT... [OPTIONS]\n"
    "\n"
    "Reads frames, passes them through the filters in order, and writes them out.\n"
    "\n"
    "INPUT     a y4m file, or - for y4m on stdin (8-bit 420/422/444/mono, 16-bit 444p16);\n"
    "          a 24-bit BMP file, or a numbered sequence given as a pattern: clip_%04d.bmp\n"
    "          (the files from the lowest number on, without gaps);\n"
    "          none: the built-in sample clip\n"
    "  --raw WxH             INPUT holds raw PIXEL_YC frames (int16 y, cb, cr, little-endian)\n"
    "  --fps N[/D]           frame rate (default: the y4m input's, else 30)\n"
    "  --sample-size WxH     size of the sample clip (default 640x360; 90 frames unless --frames)\n"
    "  --frames N            at most N frames (N >= 1)\n"
    "FILTERS   --filter PLUGIN[:SETTING=VALUE,...], repeatable; a setting is a track or\n"
    "          check box, by name (trailing blanks ignored) or by its number in `qhost info`;\n"
    "          check boxes take 0/1, on/off; missing settings keep their defaults\n"
    "OUTPUT    at least one of:\n"
    "  -o, --output PATH     y4m to PATH, or to stdout for -\n"
    "  --raw-out             ... as raw PIXEL_YC frames instead\n"
    "  --chroma LAYOUT       y4m layout: 420, 422, 444, mono, 444p16 (default: as the input)\n"
    "  --export PLUGIN PATH  through an output plug-in\n"
    "  --export-config TEXT  the output plug-in's settings as text (such as a name pattern)\n"
    "  --export-config-file FILE  ... or as a block of bytes from FILE\n"
    "  --crc                 a line \"frame I WxH CRC32\" per frame on stdout\n"
    "OPTIONS\n"
    "  -q, --quiet           no progress bar (there is none either while video or\n"
    "                        CRC lines go to stdout)\n"
    "  --stack-shift N, --fpu MODE  how the plug-ins are called (see qhost --help)\n"
    "\n"
    "Nothing is written before every input, plug-in, setting and folder has been\n"
    "checked. -o PATH is written under a temporary name beside it and replaces\n"
    "PATH only when the run succeeds; an output that is also the input is refused.\n"
    "Ctrl-C (or SIGTERM) ends the run after the current frame: PATH then holds the\n"
    "whole frames written so far, and the exit code is 1.\n";

const char kBenchUsage[] =
    "usage: qhost bench [PLUGIN[:SETTING=VALUE,...]]... [--size WxH] [--runs N] [--json] [--peer]\n"
    "\n"
    "Times each filter plug-in (default: those beside qhost) at a few representative\n"
    "settings, and the host's own per-frame work, each call in turn with a memcpy of\n"
    "the same frame between the same two buffers; prints median ratios, median times\n"
    "and the spread. --peer also times ffmpeg's nearest filters, --json prints the\n"
    "results for scripts.\n";

const char kUsage[] =
    "usage: qhost info PLUGIN...\n"
    "       qhost run [INPUT] [--filter PLUGIN[:SETTING=VALUE,...]]... OUTPUT... [OPTIONS]\n"
    "       qhost bench [PLUGIN[:SETTING=VALUE,...]]... [--size WxH] [--runs N] [--json] [--peer]\n"
#if defined(QHOST_HAVE_PANEL)
    "       qhost panel [--plugin FILE] [--input VIDEO] [--out DIR] [-e LINE]... [SCRIPT]\n"
#endif
    "\n"
    "info     prints a plug-in's table: name, tracks, check boxes, flag, information, file filter\n"
    "run      reads frames, passes them through the filters in order, and writes them out\n"
    "bench    times the host's own per-frame work against a memcpy of the frame\n"
#if defined(QHOST_HAVE_PANEL)
    "panel    runs a panel plug-in in a window, driven by a script of host events\n"
#endif
    "\n"
    "Every command calls the plug-ins as a host built by another compiler does, and\n"
    "fails when a plug-in breaks a rule of that call (registers, direction flag,\n"
    "FPU modes, x87 stack). Options of every command:\n"
    "  --stack-shift N       esp lies N bytes below a 16-byte boundary at every call:\n"
    "                        0, 4, 8, 12 or rotate (4, 8, 12 in turn: the default);\n"
    "                        32-bit x86 only\n"
    "  --fpu MODE            the FPU modes the plug-ins start with: as-is (the\n"
    "                        default), single (x87 precision 24 bits) or chop\n"
    "                        (rounding toward zero, x87 and SSE)\n"
    "\n"
    "qhost COMMAND --help tells more about each command.\n"
    "Exit codes: 0 success, 1 a failure while running, 2 a usage or input error.\n";

bool is_help(const std::string &arg) { return arg == "-h" || arg == "--help"; }

// Help ends the command with kOk even when other arguments are present or wrong, and the result of
// the write is not checked.
int print_help(const char *text) {
    stdout_write(text, std::strlen(text));
    return kOk;
}

// Never returns: it throws, and main prints the text and exits with the error's code.
[[noreturn]] void usage_error(const std::string &what) { throw Error(kBadInput, what + " (see qhost --help)"); }

// Accepts "640x480" or "640X480": the first strtol stops at the x, the second must end the text,
// so "640x480p", "x480" and "640x" are refused. Both sides must lie in 1..16384, and w and h keep
// their old values on failure.
bool parse_size(const std::string &text, int &w, int &h) {
    char *end = nullptr;
    const long a = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || (*end != 'x' && *end != 'X')) return false;
    const char *rest = end + 1;
    const long b = std::strtol(rest, &end, 10);
    if (end == rest || *end || a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = int(a), h = int(b);
    return true;
}

// Accepts 0..1000000000 with nothing after the digits; the empty text is refused on its own, since
// strtol would leave *end at the terminator. Callers that need at least 1 refuse 0 themselves.
bool parse_count(const std::string &text, int &n) {
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0 || v > 1000000000) return false;
    n = int(v);
    return true;
}

// Arguments one by one, with the value of an option.
struct Args {
    // The arguments after the command, with --stack-shift and --fpu and their values already taken
    // out.
    std::vector<std::string> v;
    // Index of the next argument to hand out.
    size_t i = 0;
    bool more() const { return i < v.size(); }
    const std::string &next() { return v[i++]; }
    // The next argument becomes the value whatever it looks like, so "-o --crc" writes to a file
    // named --crc.
    const std::string &value(const std::string &opt) {
        if (!more()) usage_error(opt + " needs a value");
        return next();
    }
};

// A -h or --help anywhere wins before any plug-in is loaded. Otherwise each plug-in is described
// in the order given, and a failed write to stdout (a reader such as head that has quit) ends the
// command quietly with kOk.
int cmd_info(Args &a) {
    if (!a.more()) usage_error("info needs a plug-in file");
    for (const std::string &arg : a.v)
        if (is_help(arg)) return print_help(kInfoUsage);
    while (a.more()) {
        const std::string text = describe_plugin(a.next());
        if (!stdout_write(text.data(), text.size())) return kOk;  // the reader went away
    }
    return kOk;
}

// File types that -o would otherwise fill with y4m under a misleading name.
bool is_other_media_name(const std::string &path) {
    static const char *const kOthers[] = {"mp4", "m4v", "mkv", "webm", "avi", "mov", "mpg", "mpeg", "ts",
                                          "gif", "png", "jpg", "jpeg", "bmp", "yuv"};
    const size_t dot = find_last_ansi(path, ".");
    if (dot == std::string::npos || find_first_ansi(path, "/\\", dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char &c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char *o : kOthers)
        if (ext == o) return true;
    return false;
}

// True when a text holds a % that is not part of %%.
bool has_lone_percent(const std::string &text) {
    // A %% pair is skipped as one unit: "f%%.bmp" gives false, while "f%04d.bmp" and a trailing
    // "%" give true.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%') {
            if (i + 1 == text.size() || text[i + 1] != '%') return true;
            ++i;
        }
    return false;
}

// Runs in four steps: options in any order, checks of their combination, then the outputs' names,
// plug-ins and input are opened and checked, and only then are sinks created and frames run, so a
// bad setting or path exits before a file is touched.
int cmd_run(Args &a) {
    SourceOptions src;
    std::vector<std::string> filter_args;
    std::string out_path, export_plugin, export_path, export_text, export_file;
    bool raw_out = false, crc = false, quiet = false, have_input = false, chroma_given = false;
    bool export_text_given = false;
    // A placeholder: unless --chroma is given it is replaced by the source's layout once the
    // source is open.
    Chroma chroma = Chroma::k444;
    // -1 means no limit; Pipeline receives it as given.
    int max_frames = -1;

    while (a.more()) {
        const std::string arg = a.next();
        if (is_help(arg)) return print_help(kRunUsage);
        if (arg == "--filter") filter_args.push_back(a.value(arg));
        else if (arg == "-o" || arg == "--output") out_path = a.value(arg);
        else if (arg == "--raw-out") raw_out = true;
        else if (arg == "--crc") crc = true;
        else if (arg == "-q" || arg == "--quiet") quiet = true;
        else if (arg == "--export") {
            // --export takes two values, the plug-in and then the path.
            export_plugin = a.value(arg);
            export_path = a.value(arg);
        } else if (arg == "--export-config") export_text = a.value(arg), export_text_given = true;
        else if (arg == "--export-config-file") export_file = a.value(arg);
        else if (arg == "--chroma") {
            if (!parse_chroma(a.value(arg), chroma)) usage_error("--chroma takes 420, 422, 444, mono or 444p16");
            chroma_given = true;
        } else if (arg == "--raw") {
            if (!parse_size(a.value(arg), src.raw_w, src.raw_h)) usage_error("--raw takes a size like 640x480");
        } else if (arg == "--sample-size") {
            if (!parse_size(a.value(arg), src.sample_w, src.sample_h)) usage_error("--sample-size takes a size like 640x360");
        } else if (arg == "--frames") {
            // parse_count lets 0 through, so it is refused here.
            if (!parse_count(a.value(arg), max_frames) || max_frames == 0)
                usage_error("--frames takes a number of at least 1");
        } else if (arg == "--fps") {
            // "30000/1001" gives slash 5, num 30000, den 1001; "30" has no slash, so substr takes
            // the whole text and den stays 1; "30/" fails because the denominator text is empty.
            const std::string v = a.value(arg);
            int num = 0, den = 1;
            const size_t slash = v.find('/');
            if (!parse_count(v.substr(0, slash), num) || num == 0 ||
                (slash != std::string::npos && (!parse_count(v.substr(slash + 1), den) || den == 0)))
                usage_error("--fps takes a rate like 30 or 30000/1001");
            src.rate = {num, den};
            src.rate_given = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage_error("unknown option " + arg);
        } else if (!have_input) {
            src.path = arg;
            have_input = true;
        } else {
            usage_error("more than one input: " + src.path + " and " + arg);
        }
    }
    // Raw size is meaningful only for a file; without an input the sample would be used and --raw
    // ignored.
    if (src.raw_w && !have_input) usage_error("--raw needs an input file");
    if (out_path.empty() && export_plugin.empty() && !crc) usage_error("nothing to write: give -o, --export or --crc");
    // Y4m frames and CRC lines would be interleaved on the same stream.
    if (crc && out_path == "-") usage_error("--crc and -o - both write to stdout");
    // Raw output has no stdout or CRC form of its own; it only changes what -o writes.
    if (raw_out && out_path.empty()) usage_error("--raw-out needs -o");
    if ((export_text_given || !export_file.empty()) && export_plugin.empty())
        usage_error("--export-config needs --export");

    // Everything that can be checked is checked before anything is written:
    // the outputs' names and folders, the plug-ins and their settings, then
    // the input.
    if (!out_path.empty() && out_path != "-") {
        if (!raw_out && is_other_media_name(out_path))
            usage_error(out_path + ": -o writes y4m; name the file .y4m (ffmpeg converts it), or give --raw-out");
        const std::string folder = folder_of(out_path);
        if (!folder_exists(folder)) fail(kBadInput, out_path, "cannot create: folder " + folder + " does not exist");
        // Writing the input while reading it would destroy frames not yet read.
        if (same_file(src.path, out_path)) fail(kBadInput, out_path, "is the input; write to another file");
    }
    if (!export_plugin.empty()) {
        check_export_path(export_path);
        if (same_file(src.path, export_path)) fail(kBadInput, export_path, "is the input; export to another file");
    }
    // Each plug-in is loaded and its settings applied in command-line order, which is also the
    // order frames pass through them; a bad setting throws here, before any output exists.
    std::vector<std::unique_ptr<Filter>> chain;
    for (const std::string &f : filter_args) {
        std::string path, settings;
        split_plugin_arg(f, path, settings);
        chain.push_back(std::make_unique<Filter>(path));
        chain.back()->apply(settings);
    }
    std::unique_ptr<OutputPlugin> exporter;
    if (!export_plugin.empty()) {
        exporter = std::make_unique<OutputPlugin>(export_plugin);
        // The file is read whole as bytes; when both --export-config-file and --export-config are
        // given, both reach the plug-in, the file first.
        if (!export_file.empty()) {
            std::ifstream in(export_file, std::ios::binary);
            if (!in) fail(kBadInput, export_file, "cannot open");
            exporter->set_config(std::vector<char>(std::istreambuf_iterator<char>(in), {}));
        }
        if (export_text_given) exporter->set_config_text(export_text);
    }
    // An output plug-in needs the frame count, so a piped input is first copied to a temporary
    // file.
    src.need_count = exporter != nullptr;
    // Without an input, --frames sets the sample's length instead of the default 90.
    if (!have_input && max_frames >= 0) src.sample_frames = max_frames;  // the sample is as long as asked
    auto source = open_source(src);
    // An explicit --fps overrides the rate the source reports.
    const Rate rate = src.rate_given ? src.rate : source->rate();
    if (!chroma_given) chroma = source->chroma();

    // The pipeline takes ownership of the source and the filter chain; source and chain are empty
    // after this line.
    Pipeline pipeline(std::move(source), std::move(chain), max_frames);
    // A text without any conversion names one file for every frame; one
    // with a conversion is the plug-in's to judge.
    if (export_text_given && pipeline.count() > 1 && !has_lone_percent(export_text))
        std::fprintf(stderr,
                     "qhost: warning: --export-config %s has no number conversion such as %%d: an output plug-in "
                     "that names its files with it writes every frame over one file\n",
                     quoted(export_text).c_str());

    std::vector<std::unique_ptr<Sink>> sinks;
    if (!out_path.empty()) {
        // The y4m header keeps the source's range and interlace tag, so they pass through
        // unchanged.
        SinkOptions so{out_path, chroma, rate, pipeline.source().full_range(), pipeline.source().interlace()};
        sinks.push_back(raw_out ? open_raw_sink(so) : open_y4m_sink(so));
    }
    if (crc) sinks.push_back(open_crc_sink());

    // Progress and the closing summary are for people: only on a terminal,
    // and not while stdout carries video (into this terminal, or into a pipe
    // whose reader may draw its own progress) or CRC lines to the terminal.
    const bool chatty = !quiet && isatty(2) && out_path != "-" && !(crc && isatty(1));
    Progress progress(chatty);
    // Installed only after every check and open has passed, just before frames start to flow.
    install_signal_handlers();

    if (exporter) {
        const ExportResult r = run_export(pipeline, *exporter, export_path, sinks, progress);
        progress.done();
        // A stop by Ctrl-C or SIGTERM is reported below as an interruption, not as a plug-in
        // failure.
        if (!r.ok && !g_stop) {
            // A plug-in that fails before taking the first frame refused the
            // job as given: its settings or the name.
            if (r.fetched == 0)
                fail(kBadInput, export_plugin,
                     "refused to export to " + export_path +
                         (export_text_given ? " with --export-config " + quoted(export_text) : std::string()) +
                         " (nothing written)");
            fail(kFailed, export_plugin,
                 "export to " + export_path + " failed after " + std::to_string(r.fetched) +
                     " frames: a file could not be created or written");
        }
        if (g_stop) fail(kFailed, "", "interrupted after " + std::to_string(r.fetched) + " frames");
        if (chatty) std::fprintf(stderr, "%d frames exported to %s\n", r.fetched, export_path.c_str());
        return kOk;
    }
    bool closed = false;
    // closed is set when a sink's write returned false because its reader went away.
    const int n = run_to_sinks(pipeline, sinks, progress, &closed);
    progress.done();
    // This check comes before g_stop, so a vanished reader exits 0 even after a signal.
    if (closed) return kOk;  // the reader went away: nothing to say
    if (g_stop) fail(kFailed, "", "interrupted after " + std::to_string(n) + " frames");
    if (chatty && !out_path.empty())
        std::fprintf(stderr, "%d frames written to %s\n", n, out_path.c_str());
    return kOk;
}

// Plug-in arguments keep their :SETTING=VALUE part for run_bench; --runs must lie in 1..10000, and
// run_bench's result becomes the exit code.
int cmd_bench(Args &a) {
    BenchOptions opt;
    while (a.more()) {
        const std::string arg = a.next();
        if (is_help(arg)) return print_help(kBenchUsage);
        if (arg == "--size") {
            if (!parse_size(a.value(arg), opt.w, opt.h)) usage_error("--size takes a size like 1920x1080");
        } else if (arg == "--runs") {
            if (!parse_count(a.value(arg), opt.rounds) || opt.rounds == 0 || opt.rounds > 10000)
                usage_error("--runs takes a number from 1 to 10000");
        } else if (arg == "--json") {
            opt.json = true;
        } else if (arg == "--peer") {
            opt.peer = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage_error("unknown option " + arg);
        } else {
            opt.plugins.push_back(arg);
        }
    }
    return run_bench(opt);
}

// Takes the options of every command out of args: how plug-ins are called.
void take_foreign_host_options(std::vector<std::string> &args) {
    ForeignHost host;
    for (size_t i = 0; i < args.size();) {
        const std::string &arg = args[i];
        // i advances only past other arguments; after an erase the next argument already sits at
        // i.
        if (arg != "--stack-shift" && arg != "--fpu") {
            ++i;
            continue;
        }
        if (i + 1 == args.size()) usage_error(arg + " needs a value");
        const std::string &value = args[i + 1];
        if (arg == "--stack-shift" && !parse_stack_shift(value, host.stack_shift))
            usage_error("--stack-shift takes 0, 4, 8, 12 or rotate");
        if (arg == "--fpu" && !parse_fpu_mode(value, host.fpu)) usage_error("--fpu takes as-is, single or chop");
        // Removes the option and its value together, so the command never sees either; a later
        // repetition overrides an earlier one.
        args.erase(args.begin() + ptrdiff_t(i), args.begin() + ptrdiff_t(i) + 2);
    }
    // Called even when neither option was given, so the plug-ins are then called with
    // ForeignHost's defaults.
    set_foreign_host(host);
}

// A plug-in that broke a rule of the call, outside any other plug-in call:
// the run fails as any other would, its outputs cleaned up.
void fail_broken_rule(const char *entry, const char *rule) {
    fail(kFailed, "", std::string(entry) + " broke a rule of its caller: " + rule);
}

int dispatch(int argc, char **argv) {
    // With no command the error exits 2, not help's 0.
    if (argc < 2) usage_error("no command");
    const std::string cmd = argv[1];
    // Help is recognized before the call options are parsed, so "qhost --help --fpu bad" still
    // prints help.
    if (is_help(cmd) || cmd == "help") return print_help(kUsage);
    Args a;
    a.v.assign(argv + 2, argv + argc);
    take_foreign_host_options(a.v);
#if defined(QHOST_HAVE_PANEL)
    if (cmd == "panel") {
        // The panel's calls come from window procedures, through which
        // nothing may be thrown: a broken rule ends the process there.
        std::vector<char *> rest{argv[1]};
        // The pointers point into a.v, which outlives the panel_main call because it lives in this
        // frame.
        for (std::string &arg : a.v) rest.push_back(arg.data());
        rest.push_back(nullptr);
        return panel_main(int(rest.size() - 1), rest.data());
    }
#endif
    // Set after the panel branch, because the panel's calls cannot carry an exception back.
    set_broken_rule_handler(fail_broken_rule);
    if (cmd == "info") return cmd_info(a);
    if (cmd == "run") return cmd_run(a);
    if (cmd == "bench") return cmd_bench(a);
    // usage_error is [[noreturn]], so no return is needed after it.
    usage_error("unknown command " + cmd);
}

}  // namespace
}  // namespace qhost

#if defined(_WIN32)
namespace qhost {
namespace {

std::string from_wide(const wchar_t *w, UINT code_page) {
    // Length -1 makes the conversion include the terminator, so n counts it; the second call fills
    // n bytes and the resize drops the terminator. Failure gives an empty string.
    const int n = WideCharToMultiByte(code_page, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(code_page, 0, w, -1, out.data(), n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

// The command line as the user typed it, from its wide characters: the
// narrow argv of a process holds what its ANSI code page can say, so a
// Japanese setting name arrives as "??" on any other. File names go to the
// ANSI code page, which the file functions take; the settings of --filter
// go to UTF-8, the text in which the host shows and matches the table's
// Shift-JIS names.
std::vector<std::string> wide_command_line() {
    std::vector<std::string> args;
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return args;
    // i > 1 skips the program name and the command, so only a value that follows --filter gets the
    // mixed treatment.
    for (int i = 0; i < argc; ++i) {
        std::string arg = from_wide(argv[i], CP_ACP);
        // Only the settings of a --filter value are converted to UTF-8; the plug-in path stays in
        // the ANSI code page for the file functions.
        if (i > 1 && std::wcscmp(argv[i - 1], L"--filter") == 0) {
            std::string path, settings, utf8_path, utf8_settings;
            split_plugin_arg(arg, path, settings);
            split_plugin_arg(from_wide(argv[i], CP_UTF8), utf8_path, utf8_settings);
            // The ANSI form decides whether settings are present at all: without a colon after the
            // path, arg keeps its ANSI form.
            if (arg.find(':', path.size()) != std::string::npos) arg = path + ":" + utf8_settings;
        }
        args.push_back(arg);
    }
    // CommandLineToArgvW returns one block that LocalFree releases; the strings were copied into
    // args before this.
    LocalFree(argv);
    return args;
}

}  // namespace
}  // namespace qhost
#endif

int main(int argc, char **argv) {
#if defined(_WIN32)
    // wide_args must outlive dispatch, because wide_argv points into its strings; both live until
    // main returns.
    const std::vector<std::string> wide_args = qhost::wide_command_line();
    std::vector<char *> wide_argv;
    for (const std::string &a : wide_args) wide_argv.push_back(const_cast<char *>(a.c_str()));
    wide_argv.push_back(nullptr);
    // When the wide command line cannot be read, the narrow argv is used as the runtime gave it.
    if (!wide_args.empty()) {
        argc = int(wide_args.size());
        argv = wide_argv.data();
    }
#endif
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe shows as a failed write instead
#endif
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);  // so does a file size limit
#endif
    // An Error carries its own exit code; running out of memory counts as a failure while running.
    try {
        const int code = qhost::dispatch(argc, argv);
        // What is still buffered for stdout must arrive too.
        qhost::stdout_flush();
        return code;
    } catch (const qhost::Error &e) {
        std::fprintf(stderr, "qhost: %s\n", e.what());
        return e.code();
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "qhost: out of memory\n");
        return qhost::kFailed;
    }
}
