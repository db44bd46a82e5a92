/*
 * Loads plug-in modules and checks their tables before anything calls into them. Filter turns a
 * filter table into a list of Settings, tracks first and then check boxes, numbered in that order.
 * It keeps their current values in two vectors and builds the run-time FILTER record, whose track
 * and check arrays point into those vectors, so that set() and apply() change what the plug-in
 * reads. OutputPlugin checks an output table and reads or replaces its settings block through
 * foreign_call. describe_plugin prints either kind as text, and every refusal goes through fail
 * with kBadInput and the plug-in's path.
 */
#include "host/plugin.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/ansi_path.h"
#include "host/error.h"
#include "host/foreign_call.h"
#include "host/text.h"

namespace qhost {

namespace {

// Counts above this are taken for garbage rather than a table.
constexpr int kMaxItems = 256;

void open_module(Module &m, const std::string &path) {
    if (!m.open(path)) fail(kBadInput, path, "cannot load: " + m.error());
}

// Compares byte by byte after tolower, so "Gain" equals "GAIN", but strings of different lengths
// never match.
bool equal_nocase(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Refuses an empty string, trailing text such as "12x", an overflow reported through errno, and a
// long outside int's range, such as 3000000000 where long has 64 bits; strtol skips leading
// blanks.
bool parse_int(const std::string &text, long &v) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    v = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v >= INT_MIN && v <= INT_MAX;
}

// Case does not matter, so "Yes" gives 1; any other word returns false and leaves v as it was.
bool parse_bool(std::string text, int &v) {
    for (char &c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (text == "1" || text == "on" || text == "true" || text == "yes") return v = 1, true;
    if (text == "0" || text == "off" || text == "false" || text == "no") return v = 0, true;
    return false;
}

// A track's range reads as lo..hi, for example "-10..10".
std::string range_text(const Setting &s) {
    if (s.is_check) return "0 or 1 (off or on)";
    return std::to_string(s.lo) + ".." + std::to_string(s.hi);
}

}  // namespace

// Splits at the first ':' after the last slash, so a drive letter's colon stays in the path.
// "C:\f\blur.dll:Radius=3" gives the path "C:\f\blur.dll" and the settings "Radius=3"; without
// such a colon the whole argument is the path and the settings are empty.
void split_plugin_arg(const std::string &arg, std::string &path, std::string &settings) {
    size_t start = find_last_ansi(arg, "/\\");
    start = start == std::string::npos ? 0 : start + 1;
    if (start == 0 && arg.size() > 2 && std::isalpha(static_cast<unsigned char>(arg[0])) && arg[1] == ':' &&
        (arg[2] == '\\' || arg[2] == '/'))
        start = 2;
    const size_t colon = find_first_ansi(arg, ":", start);
    path = arg.substr(0, colon);
    settings = colon == std::string::npos ? std::string() : arg.substr(colon + 1);
}

// ---------------------------------------------------------------------------
// Filters

Filter::Filter(const std::string &path) : path_(path) {
    // The module is loaded first; one that exports the output table instead gets a message that
    // says so.
    open_module(module_, path);
    table_ = module_.filter_table();
    if (!table_) {
        if (module_.output_table()) fail(kBadInput, path, "is an output plug-in, not a filter");
        fail(kBadInput, path, "is not a plug-in (it exports no GetFilterTable)");
    }
    const FILTER_DLL &t = *table_;
    // The counts are bounded and their arrays checked before any of them is indexed below.
    if (t.track_n < 0 || t.track_n > kMaxItems || t.check_n < 0 || t.check_n > kMaxItems ||
        (t.track_n && (!t.track_name || !t.track_default)) || (t.check_n && (!t.check_name || !t.check_default)))
        fail(kBadInput, path, "has a broken filter table");
    if (!t.func_proc) fail(kBadInput, path, "has no per-frame callback, so it cannot filter frames");

    for (int i = 0; i < t.track_n; ++i) {
        Setting s;
        s.slot = i;
        s.name = ansi_to_utf8(t.track_name[i]);
        s.def = t.track_default[i];
        // When either range array is missing, every track takes the host's default range.
        s.host_range = !t.track_s || !t.track_e;
        s.lo = s.host_range ? kDefaultTrackMin : t.track_s[i];
        s.hi = s.host_range ? kDefaultTrackMax : t.track_e[i];
        settings_.push_back(s);
        track_.push_back(s.def);
    }
    for (int i = 0; i < t.check_n; ++i) {
        Setting s;
        s.is_check = true;
        s.slot = i;
        s.name = ansi_to_utf8(t.check_name[i]);
        // Any non-zero default becomes 1.
        s.def = t.check_default[i] ? 1 : 0;
        settings_.push_back(s);
        check_.push_back(s.def);
    }
    // Keep the vectors non-empty so that the record never holds null arrays.
    track_.reserve(1);
    check_.reserve(1);

    // The run-time record: the table's members, the current values, and the
    // plug-in's own module for its resources. Both records share their
    // members up to the reserved words.
    static_assert(offsetof(FILTER, reserve) == offsetof(FILTER_DLL, reserve));
    // Copies every member that comes before reserve; the static_assert keeps that shared prefix
    // the same size in both layouts.
    std::memcpy(&fp_, table_, offsetof(FILTER_DLL, reserve));
    // track_ and check_ are not resized after this, so these pointers stay valid and set() writes
    // straight into what the plug-in reads.
    fp_.track = track_.data();
    fp_.check = check_.data();
    fp_.instance_handle = module_.instance();
}

const Setting *Filter::find(const std::string &name) const {
    // Looks in three passes. First comes the UTF-8 name, ignoring case and trailing blanks, where
    // two matches are refused. Then come the raw table bytes, compared exactly except for trailing
    // blanks. Last is a number that counts tracks first and then check boxes: with two tracks and
    // one check box, "2" names the check box unless some setting is called "2".
    const std::string want = trim_right(name);
    const Setting *found = nullptr;
    for (const Setting &s : settings_) {
        if (!equal_nocase(trim_right(s.name), want)) continue;
        // A track and a check box may share a name but for trailing blanks.
        if (found)
            fail(kBadInput, path_,
                 "setting " + quoted(name) + " names both " + quoted(found->name) + " and " + quoted(s.name) +
                     "; give its number from `qhost info` instead");
        found = &s;
    }
    if (found) return found;
    // Raw table bytes too, for names typed in the host's code page.
    for (const Setting &s : settings_) {
        const char *raw = s.is_check ? table_->check_name[s.slot] : table_->track_name[s.slot];
        if (raw && trim_right(raw) == want) return &s;
    }
    long index;
    if (parse_int(want, index) && index >= 0 && size_t(index) < settings_.size()) return &settings_[size_t(index)];
    return nullptr;
}

void Filter::set(const std::string &name, const std::string &value) {
    const Setting *s = find(name);
    if (!s) {
        std::string known;
        // The message lists every setting's name, or says there are none.
        for (const Setting &k : settings_) known += (known.empty() ? "" : ", ") + quoted(k.name);
        fail(kBadInput, path_,
             "no setting " + quoted(name) + (known.empty() ? " (it has none)" : " (it has " + known + ")"));
    }
    const std::string what = quoted(s->name) + " = " + value;
    if (s->is_check) {
        int v;
        // Check boxes take only parse_bool's words, so "2" is refused.
        if (!parse_bool(value, v)) fail(kBadInput, path_, what + ": expected " + range_text(*s));
        check_[size_t(s->slot)] = v;
        return;
    }
    long v;
    if (!parse_int(value, v)) fail(kBadInput, path_, what + ": not a whole number");
    // The range is inclusive: with lo 0 and hi 100, 100 is taken and 101 is refused.
    if (v < s->lo || v > s->hi) fail(kBadInput, path_, what + " is outside the range " + range_text(*s));
    track_[size_t(s->slot)] = int(v);
}

void Filter::apply(const std::string &settings) {
    std::stringstream in(settings);
    // Items are split at commas and then at their first '=', so a value may hold '=' but not ','.
    // Empty items, like the one in "a=1,,b=2", are skipped, and a later item for the same setting
    // wins.
    for (std::string item; std::getline(in, item, ',');) {
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) fail(kBadInput, path_, "setting " + quoted(item) + " has no '=value'");
        set(item.substr(0, eq), item.substr(eq + 1));
    }
}

// ---------------------------------------------------------------------------
// Output plug-ins

OutputPlugin::OutputPlugin(const std::string &path) : path_(path) {
    open_module(module_, path);
    // As for filters, a module that exports the other kind's table is told so.
    table_ = module_.output_table();
    if (!table_) {
        if (module_.filter_table()) fail(kBadInput, path, "is a filter plug-in, not an output plug-in");
        fail(kBadInput, path, "is not a plug-in (it exports no GetOutputPluginTable)");
    }
    if (!table_->func_output) fail(kBadInput, path, "has no export callback");
}

std::vector<char> OutputPlugin::config() const {
    if (!table_->func_get_config) return {};
    // Asks for the size with a null buffer first, then fills a block of that size; a size of 0 or
    // less, or above 1 MiB, counts as no settings.
    const int size = foreign_call("func_get_config", table_->func_get_config, nullptr, 0);
    if (size <= 0 || size > (1 << 20)) return {};
    std::vector<char> block(static_cast<size_t>(size));
    foreign_call("func_get_config", table_->func_get_config, block.data(), size);
    return block;
}

void OutputPlugin::set_config(std::vector<char> block) {
    if (!table_->func_set_config) fail(kBadInput, path_, "takes no settings");
    // A zero return from the plug-in counts as a refusal.
    if (foreign_call("func_set_config", table_->func_set_config, block.data(), int(block.size())) == 0)
        fail(kBadInput, path_, "refused a settings block of " + std::to_string(block.size()) + " bytes");
}

void OutputPlugin::set_config_text(const std::string &text) {
    std::vector<char> block = config();
    if (block.empty()) fail(kBadInput, path_, "takes no settings");
    // The text and its terminating NUL go at the start of the current block, and the remaining
    // bytes are kept, so a 64-byte block takes at most 63 characters.
    if (text.size() >= block.size())
        fail(kBadInput, path_, "setting " + quoted(text) + " is too long (at most " +
                                   std::to_string(block.size() - 1) + " bytes)");
    std::memcpy(block.data(), text.c_str(), text.size() + 1);
    set_config(std::move(block));
}

// ---------------------------------------------------------------------------
// Descriptions

namespace {

std::string hex(unsigned v) {
    char buf[16];
    // Always eight hex digits, for example 0x0000001F.
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

void describe_filter(std::ostream &out, const std::string &path) {
    Module m;
    open_module(m, path);
    // Opens its own module and reads the filter table that describe_plugin has already found in
    // it.
    const FILTER_DLL &t = *m.filter_table();
    out << file_name_of(path) << ": filter plug-in\n";
    out << "  name         " << quoted(ansi_to_utf8(t.name)) << "\n";
    out << "  flag         " << hex(unsigned(t.flag)) << "\n";
    out << "  information  " << quoted(ansi_to_utf8(t.information)) << "\n";
    out << "  callbacks   " << (t.func_proc ? " func_proc" : "") << (t.func_init ? " func_init" : "")
        << (t.func_exit ? " func_exit" : "") << (t.func_update ? " func_update" : "")
        << (t.func_WndProc ? " func_WndProc" : "") << "\n";
    // Uses the same bounds as the constructor, checked before the arrays are indexed; the header
    // lines above need none of them.
    if (t.track_n < 0 || t.track_n > kMaxItems || t.check_n < 0 || t.check_n > kMaxItems ||
        (t.track_n && (!t.track_name || !t.track_default)) || (t.check_n && (!t.check_name || !t.check_default)))
        fail(kBadInput, path, "has a broken filter table");
    // index runs on from the tracks into the check boxes, giving the numbers that find() accepts.
    int index = 0;
    out << "  tracks" << (t.track_n ? "" : "       none") << "\n";
    for (int i = 0; i < t.track_n; ++i, ++index) {
        out << "    " << index << "  " << quoted(ansi_to_utf8(t.track_name[i])) << "  default "
            << t.track_default[i];
        if (t.track_s && t.track_e) out << ", range " << t.track_s[i] << ".." << t.track_e[i] << "\n";
        else out << ", range host default (" << kDefaultTrackMin << ".." << kDefaultTrackMax << ")\n";
    }
    out << "  check boxes" << (t.check_n ? "" : "  none") << "\n";
    for (int i = 0; i < t.check_n; ++i, ++index)
        out << "    " << index << "  " << quoted(ansi_to_utf8(t.check_name[i])) << "  default "
            << (t.check_default[i] ? "on" : "off") << "\n";
}

void describe_output(std::ostream &out, const std::string &path) {
    // Built as an OutputPlugin, so a module without func_output is refused here too, and the
    // settings come from config().
    OutputPlugin p(path);
    const OUTPUT_DLL &t = p.table();
    out << file_name_of(path) << ": output plug-in\n";
    out << "  name         " << quoted(ansi_to_utf8(t.name)) << "\n";
    out << "  flag         " << hex(unsigned(t.flag)) << "\n";
    out << "  information  " << (t.information ? quoted(ansi_to_utf8(t.information)) : "none") << "\n";
    out << "  file filter" << (t.file_filter && *t.file_filter ? "" : "  none") << "\n";
    // Pairs of description and pattern, ended by an empty string; a runaway
    // list stops after a sane number of pairs.
    for (const char *f = t.file_filter; f && *f && f - t.file_filter < 4096;) {
        const char *pattern = f + std::strlen(f) + 1;
        out << "    " << quoted(ansi_to_utf8(f)) << "  " << quoted(ansi_to_utf8(pattern)) << "\n";
        if (!*pattern) break;
        f = pattern + std::strlen(pattern) + 1;
    }
    const std::vector<char> block = p.config();
    out << "  settings     ";
    if (block.empty()) {
        out << "none\n";
    } else {
        out << block.size() << " bytes";
        // The block is shown as text only when it holds a NUL within its size.
        const size_t len = strnlen(block.data(), block.size());
        if (len < block.size()) out << ", text " << quoted(ansi_to_utf8(block.data()));
        out << "\n";
    }
}

}  // namespace

std::string describe_plugin(const std::string &path) {
    Module m;
    // The module is opened here only to tell its kind; the describers load it again for
    // themselves.
    open_module(m, path);
    std::ostringstream out;
    if (m.filter_table()) describe_filter(out, path);
    else if (m.output_table()) describe_output(out, path);
    else fail(kBadInput, path, "is not a plug-in (it exports neither GetFilterTable nor GetOutputPluginTable)");
    return out.str();
}

}  // namespace qhost
