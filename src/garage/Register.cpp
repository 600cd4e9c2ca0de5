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
#include "platform/core/Reflection.h"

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
}
