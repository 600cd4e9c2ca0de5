/*
 * Turns the program's arguments into an Options object, or into text and an exit code when the
 * game should not run. Each table row pairs a flag with a small function that checks the value and
 * stores it; the factories above the table build the common kinds. ParseCommandLine finds the row
 * for an argument and calls its function, which answers with an empty string or with a phrase such
 * as "must not be empty", completed by the parser with the flag's name and the refused value.
 * Parsing stops at the first problem, and options stored before it stay stored.
 */
#include "CommandLine.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <functional>

#ifndef BOULEVARD_VERSION
#define BOULEVARD_VERSION "0.0.0"
#endif

#include "platform/core/QualitySettings.h"

namespace boulevard {
namespace {

// Applies a flag's value to the options; returns the problem, or "" when the value is good.
using Apply = std::function<std::string(Options&, const std::string& value)>;

// A null `value` does two jobs: the parser takes no further argument for the flag, and the help
// prints the name without a placeholder.
struct Flag {
    const char* name;
    const char* value;  // placeholder in the help ("N"), or nullptr for a flag without a value
    const char* help;
    Apply apply;
    const char* alias = nullptr;
};

// The whole text has to be the number. For "12px" from_chars reads 12 and stops at the p, so `p ==
// end` fails; a number too large for long long fails through `ec`.
bool ParseInteger(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

// from_chars also reads "inf" and "nan", hence the isfinite test. A NaN would otherwise pass the
// range check in Real, because both `d < lo` and `d > hi` are false for it.
bool ParseReal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out, std::chars_format::fixed | std::chars_format::scientific);
    return !text.empty() && ec == std::errc() && p == end && std::isfinite(out);
}

// Writes a bound for an error message in the shortest fixed form that reads back as the same
// double: 0.25 gives "0.25" and 1e6 gives "1000000", where std::to_string would add trailing
// zeros.
std::string Show(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, p) : std::string("?");
}

// Builds the checker for a whole-number option; both bounds are allowed values. The lambda
// captures by copy because it lives on in the table after this call returns.
template <class T>
Apply Integer(T Options::*field, long long lo, long long hi) {
    return [=](Options& o, const std::string& v) -> std::string {
        long long n = 0;
        if (!ParseInteger(v, n) || n < lo || n > hi)
            return "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        // The range test comes before this cast, so a row's bounds must fit T: 16384, the largest
        // width, fits an int.
        o.*field = static_cast<T>(n);
        return "";
    };
}

// `openLow`: the lower bound itself is refused (a step of 0 seconds).
Apply Real(double Options::*field, double lo, double hi, bool openLow = false) {
    // With --fixed-dt (0 to 1, openLow) the value 0 is refused and 0.001 and 1 are accepted; with
    // --seconds, which leaves openLow false, 0 is accepted too.
    return [=](Options& o, const std::string& v) -> std::string {
        double d = 0;
        if (!ParseReal(v, d) || d < lo || d > hi || (openLow && d == lo))
            return openLow ? "must be a number above " + Show(lo) + ", up to " + Show(hi)
                           : "must be a number from " + Show(lo) + " to " + Show(hi);
        o.*field = d;
        return "";
    };
}

// An empty value is refused because main reads an empty string in several of these fields as
// "option not given".
Apply Text(std::string Options::*field) {
    return [=](Options& o, const std::string& v) -> std::string {
        if (v.empty()) return "must not be empty";
        o.*field = v;
        return "";
    };
}

// The value is ignored: rows built with this have no placeholder, so the parser passes an empty
// string.
Apply Switch(bool Options::*field) {
    return [=](Options& o, const std::string&) -> std::string {
        o.*field = true;
        return "";
    };
}

// HOST:PORT, HOST a name or an IPv4 address, or [IPv6]:PORT.
bool ValidServer(const std::string& v) {
    // The last colon separates the port, so "[::1]:7777" splits into "[::1]" and 7777. An IPv6
    // address without brackets is refused further down, since the plain host loop allows no colon.
    const size_t colon = v.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = v.substr(0, colon);
    long long port = 0;
    if (!ParseInteger(v.substr(colon + 1), port) || port < 1 || port > 65535) return false;
    if (host.front() == '[') {
        // The size test refuses "[" and "[]" and also keeps `host.size() - 2` below from wrapping
        // round.
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    if (host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    return true;
}

// The table is built on the first call and never changes afterwards, so the pointers FindFlag
// returns stay valid for the rest of the run. The order of the rows is the order of the help.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "run with no window and no sound device", Switch(&Options::headless)},
        {"--no-audio", nullptr, "no sound at all: open no sound device, mix nothing", Switch(&Options::noAudio)},
        {"--quality", "LEVEL", "graphics quality: 0-5 or Very Low, Low, Medium, High (default), Very High, Ultra",
         [](Options& o, const std::string& v) -> std::string {
             return engine::QualitySettings::Parse(v, o.quality) ? "" : "must be 0 to 5 or a level's name";
         }},
        {"--render-scale", "S", "draw the 3D view at this share of the window (0.25 to 1), the HUD at full size",
         Real(&Options::renderScale, 0.25, 1)},
        {"--data-dir", "DIR", "where the profile lives (default $XDG_DATA_HOME/boulevard)", Text(&Options::dataDir)},
        {"--scene", "NAME|INDEX", "scene to open (default 0, the start-up scene)", Text(&Options::scene)},
        {"--frames", "N", "run N frames, then quit", Integer(&Options::frames, 0, 1'000'000'000)},
        {"--seconds", "S", "run S seconds of game time, then quit", Real(&Options::seconds, 0, 1e6)},
        {"--fixed-dt", "S", "fixed frame step in seconds (repeatable runs)", Real(&Options::fixedDt, 0, 1, true)},
        {"--screenshot", "PATH", "write the last frame to a PNG file", Text(&Options::screenshot)},
        {"--width", "W", "window or off-screen width (default 1280)", Integer(&Options::width, 16, 16384)},
        {"--height", "H", "window or off-screen height (default 720)", Integer(&Options::height, 16, 16384)},
        {"--server", "HOST:PORT", "room server for online play (default: one inside the game)",
         [](Options& o, const std::string& v) -> std::string {
             if (!ValidServer(v)) return "must be HOST:PORT with a port from 1 to 65535";
             o.server = v;
             return "";
         }},
        {"--input-script", "FILE", "timed input events for unattended runs", Text(&Options::inputScript)},
        {"--autoplay", nullptr, "play an unattended session (menu, garage, city, race, back) and write screenshots and a summary in DATA-DIR/autoplay", Switch(&Options::autoplay)},
        {"--autoplay-session", "FILE", "the session --autoplay plays (default assets/autoplay/session.json)",
         [](Options& o, const std::string& v) -> std::string {
             if (v.empty()) return "must not be empty";
             o.autoplaySession = v;
             // Naming a session also turns autoplay on, so --autoplay itself need not be given as
             // well.
             o.autoplay = true;
             return "";
         }},
        {"--show-fps", nullptr, "show the frame rate from the start (F3 shows or hides it)", Switch(&Options::showFps)},
        {"--dump-scene", "FILE", "write the scene's objects and their settings as JSON at exit",
         Text(&Options::dumpScene)},
        {"--allow-assets", "DIR", "let asset paths name files in DIR (repeatable)",
         [](Options& o, const std::string& v) -> std::string {
             if (v.empty()) return "must not be empty";
             // Repeated use adds folders, whereas repeating a flag that sets a single field keeps
             // the last value.
             o.allowedAssetDirs.push_back(v);
             return "";
         }},
        {"--ads-settings", "FILE", "house advert settings (default assets/ads/house_adverts.json)",
         Text(&Options::adsSettings)},
        {"--ads-fill-rate", "F", "chance from 0 to 1 that an advert load finds one", Real(&Options::adsFillRate, 0, 1)},
        {"--ads-load-delay", "S", "seconds an advert load takes", Real(&Options::adsLoadDelay, 0, 60)},
        {"--ads-fail", "WHAT", "make adverts fail: none, init, load or show",
         [](Options& o, const std::string& v) -> std::string {
             if (v != "none" && v != "init" && v != "load" && v != "show") return "must be none, init, load or show";
             o.adsFail = v;
             return "";
         }},
        {"--log-level", "LEVEL", "debug, info, warning or error (default info)",
         [](Options& o, const std::string& v) -> std::string {
             return engine::ParseLogLevel(v, o.logLevel) ? "" : "must be debug, info, warning or error";
         }},
    };
    return flags;
}

// Names must match in full; there is no prefix matching and no "--flag=value" form. Returns null
// for an unknown name.
const Flag* FindFlag(const std::string& name) {
    for (const Flag& f : Flags())
        if (name == f.name || (f.alias && name == f.alias)) return &f;
    return nullptr;
}

}  // namespace

std::string HelpText() {
    std::string out = "Usage: boulevard [options]\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Help texts line up at column 24. "  --autoplay-session FILE" is already 25 characters
        // long, so it gets two spaces instead and its text starts further right.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        out += left + f.help + "\n";
    }
    out += "  --help, --version\n";
    return out;
}

// Help and version requests return with `run` false and exit code 0, a refused argument with exit
// code 2. Arguments after the one that ended parsing are not looked at.
ParseResult ParseCommandLine(int argc, const char* const* argv, Options& o) {
    ParseResult r;
    auto fail = [&](std::string message) {
        r.run = false;
        r.exitCode = 2;
        r.error = "boulevard: " + message + "\n";
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            r.output = HelpText();
            return r;
        }
        if (a == "--version") {
            r.output = std::string("boulevard ") + BOULEVARD_VERSION + "\n";
            return r;
        }
        const Flag* f = FindFlag(a);
        if (!f) return fail("unknown option " + a + " (see --help)");
        std::string value;
        if (f->value) {
            if (i + 1 >= argc) return fail(a + " needs a value (" + f->value + ")");
            // The next argument is taken whatever it looks like. "--frames -5" therefore reaches
            // the range check and is refused as a value, not reported as an unknown option.
            value = argv[++i];
        }
        const std::string problem = f->apply(o, value);
        if (!problem.empty()) return fail(a + " " + problem + ", not '" + value + "'");
    }
    // Checked after the loop so that the order of the two flags does not matter. It also catches
    // --autoplay-session, which sets the same field.
    if (o.autoplay && !o.inputScript.empty()) return fail("--autoplay plays its own session; --input-script cannot be used with it");
    r.run = true;
    return r;
}

}  // namespace boulevard
