/*
 * Registers the UI and audio packages' types first, then the app components that build on them.
 */
#include "app/RegisterUi.h"

#include "app/GraphicQuality.h"
#include "app/LoadingProgress.h"
#include "app/ScreenFader.h"
#include "app/ScreenFader1.h"
#include "app/URLLinker.h"
#include "platform/audio/Register.h"
#include "platform/ui/Register.h"

void RegisterAppUiTypes() {
    engine::ui::RegisterUiTypes();
    engine::audio::RegisterAudioTypes();
    engine::RegisterType<ScreenFader>("ScreenFader");
    // The second template argument names the base class; ScreenFader1's own Reflect lists only the
    // two fields it adds.
    engine::RegisterType<ScreenFader1, ScreenFader>("ScreenFader1");
    engine::RegisterType<GraphicQuality>("GraphicQuality");
    engine::RegisterType<QualityOption>("QualityOption");
    engine::RegisterType<URLLinker>("URLLinker");
    engine::RegisterType<LoadingProgress>("LoadingProgress");
}
