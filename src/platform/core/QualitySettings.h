#pragma once
// The graphics quality level the game runs at: an index into the named levels (lowest first).

#include <string>
#include <vector>

namespace engine {

// The levels by index, as QualitySettings::names() lists them.
enum class QualityLevel { VeryLow = 0, Low = 1, Medium = 2, High = 3, VeryHigh = 4, Ultra = 5 };

class QualitySettings {
  public:
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> kNames = {"Very Low", "Low",       "Medium",
                                                        "High",     "Very High", "Ultra"};
        return kNames;
    }
    static int GetQualityLevel() { return Level(); }
    static QualityLevel level() { return static_cast<QualityLevel>(Level()); }
    static constexpr QualityLevel kDefault = QualityLevel::High;
    // A level by its index ("2") or its name ("Medium", any case, spaces optional); false if none.
    static bool Parse(const std::string& text, int& level) {
        const auto& n = names();
        auto squash = [](const std::string& s) {
            std::string out;
            for (char c : s)
                if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return out;
        };
        if (text.size() == 1 && text[0] >= '0' && text[0] < static_cast<char>('0' + n.size())) {
            level = text[0] - '0';
            return true;
        }
        for (size_t i = 0; i < n.size(); ++i)
            if (squash(n[i]) == squash(text)) {
                level = static_cast<int>(i);
                return true;
            }
        return false;
    }
    // Out-of-range levels are clamped.
    static void SetQualityLevel(int level) {
        const int last = static_cast<int>(names().size()) - 1;
        Level() = level < 0 ? 0 : (level > last ? last : level);
    }

  private:
    static int& Level() {
        static int level = static_cast<int>(kDefault);
        return level;
    }
};

}  // namespace engine
