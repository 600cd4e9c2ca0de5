// Feeds arbitrary bytes to the input-script reader (--input-script) and plays the script through
// a few hundred frames: bad lines are counted, never crash, and every event played is well formed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    using engine::input::InputEvent;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = engine::input::InputScript::Parse(text, "fuzz");
    std::vector<InputEvent> out;
    for (int frame = 0; frame < 300 && !script.finished(); ++frame) {
        out.clear();
        script.Poll(frame / 60.0, frame, 720.f, out);
        for (const InputEvent& ev : out)
            if (!std::isfinite(ev.position.x) || !std::isfinite(ev.position.y)) std::abort();
    }
    return 0;
}
