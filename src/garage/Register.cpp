/*
 * Ties the garage's component classes to the string names under which the engine's type registry
 * knows them. One function does it all, one call per class, and the calls pass nothing to each
 * other. It has to run before anything asks the registry for one of these names.
 */
#include "garage/Register.h"

#include "garage/AvailableColors.h"
#include "garage/CarColorChanger.h"
#include "garage/CarColorRandomizer.h"
#include "garage/CarLocked.h"
#include "garage/CarNumber.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "garage/ColorButton.h"
#include "garage/DialogHolder.h"
#include "garage/GarageController2.h"
#include "garage/TimeDialogHolder.h"
#include "garage/CarPartCategory.h"
#include "garage/CommonPart.h"
#include "garage/GarageGUIController.h"
#include "garage/LengthSetting.h"
#include "garage/MaterialPart.h"
#include "garage/OriginalPart.h"
#include "garage/PartPurchase.h"
#include "garage/ReplaceablePart.h"
#include "garage/TexturedPart.h"
#include "garage/TuningController.h"
#include "garage/WheelPart.h"
#include "platform/core/Reflection.h"

// Each string repeats its class name but is a separate literal, so renaming a class does not
// change the name it is registered under; changing the string does, and data that uses the old
// name would no longer match. A new garage component needs its include above and a line here.
// PartIcon has no entry, being a set of static functions and not a component.
void RegisterGarageTypes() {
    engine::RegisterType<AvailableColors>("AvailableColors");
    engine::RegisterType<CarPainter>("CarPainter");
    engine::RegisterType<CarNumber>("CarNumber");
    engine::RegisterType<CarNumberController>("CarNumberController");
    engine::RegisterType<ColorButton>("ColorButton");
    engine::RegisterType<CarColorChanger>("CarColorChanger");
    engine::RegisterType<CarColorRandomizer>("CarColorRandomizer");
    engine::RegisterType<CarLocked>("CarLocked");
    engine::RegisterType<DialogHolder>("DialogHolder");
    engine::RegisterType<TimeDialogHolder>("TimeDialogHolder");
    engine::RegisterType<GarageController2>("GarageController2");
    engine::RegisterType<CarPartCategory>("CarPartCategory");
    engine::RegisterType<CommonPart>("CommonPart");
    engine::RegisterType<OriginalPart>("OriginalPart");
    engine::RegisterType<ReplaceablePart>("ReplaceablePart");
    engine::RegisterType<WheelPart>("WheelPart");
    engine::RegisterType<MaterialPart>("MaterialPart");
    engine::RegisterType<TexturedPart>("TexturedPart");
    engine::RegisterType<LengthSetting>("LengthSetting");
    engine::RegisterType<TuningController>("TuningController");
    engine::RegisterType<GarageGUIController>("GarageGUIController");
    engine::RegisterType<PartPurchase>("PartPurchase");
}
