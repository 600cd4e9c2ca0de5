/*
 * Publishes the component's settings through Build's static fields, then logs them and fills the
 * optional label; the defaults read "version 1.0 (1)".
 */
#include "app/BuildBehaviour.h"

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

void BuildBehaviour::Awake() {
    Build::bundleName_ = bundleName;
    Build::version_ = buildVersion;
    Build::code_ = code;
    engine::Log::Info("Build " + bundleName + " version " + buildVersion + " (" + std::to_string(code) + ")");
    if (label) label->SetText(engine::Format("version {0} ({1})", {buildVersion, code}));
}
