/*
 * Registers the engine's render types first and then eight component classes under literal names.
 * The strings are independent of the class names, so a class can be renamed while its string stays
 * the same for existing documents. The fields of each class are listed in its own static Reflect.
 */
#include "environment/RegisterRender.h"

#include "environment/DayTimeCycle.h"
#include "environment/DynamicMaterial.h"
#include "environment/DynamicMaterials.h"
#include "environment/DynamicShaderColors.h"
#include "environment/LayerCullDistances.h"
#include "environment/MovingTexture.h"
#include "environment/ReflectionManager.h"
#include "environment/TVImageChanger.h"
#include "platform/core/Reflection.h"
#include "platform/render/Register.h"

void RegisterEnvironmentRenderTypes() {
    engine::render::RegisterRenderTypes();
    engine::RegisterType<DayTimeCycle>("DayTimeCycle");
    engine::RegisterType<LayerCullDistances>("LayerCullDistances");
    engine::RegisterType<ReflectionManager>("ReflectionManager");
    engine::RegisterType<DynamicMaterial>("DynamicMaterial");
    engine::RegisterType<DynamicMaterials>("DynamicMaterials");
    engine::RegisterType<DynamicShaderColors>("DynamicShaderColors");
    engine::RegisterType<MovingTexture>("MovingTexture");
    engine::RegisterType<TVImageChanger>("TVImageChanger");
}
