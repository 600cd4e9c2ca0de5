#pragma once
// The graphics quality level the game runs at: an index into the named levels (lowest first).

#include <string>
#include <vector>

namespace engine {

class QualitySettings {
  public:
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> kNames = {"Very Low", "Low",       "Medium",
                                                        "High",     "Very High", "Ultra"};
        return kNames;
    }
    static int GetQualityLevel() { return Level(); }
    // Out-of-range levels are clamped.
    static void SetQualityLevel(int level) {
        const int last = static_cast<int>(names().size()) - 1;
        Level() = level < 0 ? 0 : (level > last ? last : level);
    }

  private:
    static int& Level() {
        static int level = 3;
        return level;
    }
};

}  // namespace engine
