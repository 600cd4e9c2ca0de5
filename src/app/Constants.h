/*
 * Gives code that writes a preference or opens a scene the same spelling as the code that reads
 * it, through inline statics that need no source file.
 */
#pragma once
// Scene names, shared preference keys, object tags and the pause time scale.

#include <string>

struct Constants {
    static inline const std::string INIT_SCENE = "Init";
    static inline const std::string MENU_SCENE = "Menu";
    static inline const std::string LOAD_SCENE = "Preview";
    static inline const std::string SCENE_TO_LOAD_PREF = "Level";
    static inline const std::string VERSION_CODE_PREF = "VersionCode";
    static inline const std::string CAR_COLOR_PREF = "CarColor";
    static inline const std::string COLOR_STATE_PREF = "ColorState_";
    static inline const std::string CAR_DAMAGE_PREF = "CarDamage";
    static inline const std::string TRANSMISSION_PREF = "Transmission";
    static inline const std::string CONTROL_TYPE_PREF = "ControlType";
    static constexpr const char* SHADOWS_PREF = "Shadows";
    static constexpr const char* HANDS_PREF = "HandsVisible";
    static inline const std::string PLAYER_TAG = "Player";
    static inline const std::string PLAYER_CAR_TAG = "Car";
    static inline const std::string MAIN_TAG = "MAIN";
    // Tiny but not zero, so dividing by the time scale stays defined; a frame of 1/60 s advances
    // scaled time by about 1.7e-11 s.
    static constexpr float FREEZE_TIME = 1e-9f;
};
