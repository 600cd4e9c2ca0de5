/*
 * Writes the quality level into the text label on the same object whenever the component is
 * enabled, or empties it when isShown is false. A level changed later shows after the next
 * enabling.
 */
#include "app/GraphicQuality.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/QualitySettings.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/Text.h"

void GraphicQuality::OnEnable() {
    auto* label = GetComponent<engine::ui::Text>();
    if (!label) {
        engine::Log::Warning("GraphicQuality on '" + gameObject().name() + "' has no text label");
        return;
    }
    label->SetText(isShown
                       ? engine::Format("Quality level : {0}", {engine::QualitySettings::GetQualityLevel()})
                       : std::string());
}
