#pragma once
// The running build's identity: BuildBehaviour (on the start-up scene) copies its settings into
// Build when it is created and writes the version to the log; any part of the game reads Build.
// Build is empty (no names, code 0) until a BuildBehaviour has been created.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class Build {
  public:
    static const std::string& BundleName() { return bundleName_; }
    static const std::string& Version() { return version_; }
    static int32_t Code() { return code_; }

  private:
    friend class BuildBehaviour;
    static inline std::string bundleName_;
    static inline std::string version_;
    static inline int32_t code_ = 0;
};

class BuildBehaviour : public engine::Behaviour {
  public:
    std::string bundleName = "com.example.boulevard";
    std::string buildVersion = "1.0";
    int32_t code = 1;
    // Optional: a label that shows "version {0} ({1})" (the start-up logo carries one).
    engine::Ref<engine::ui::Text> label;

    static void Reflect(engine::TypeBuilder<BuildBehaviour>& t) {
        t.Field("bundleName", &BuildBehaviour::bundleName)
            .Field("buildVersion", &BuildBehaviour::buildVersion)
            .Field("code", &BuildBehaviour::code)
            .Field("label", &BuildBehaviour::label);
    }

    void Awake() override;
};
