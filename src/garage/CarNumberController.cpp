/*
 * Passes the text to each plate in turn and skips unset references, so one gap does not stop the
 * rest.
 */
#include "garage/CarNumberController.h"

void CarNumberController::SetNumber(const std::string& number) {
    for (auto& plate : carNumbers)
        if (plate) plate->SetText(number);
}

void CarNumberController::Reflect(engine::TypeBuilder<CarNumberController>& t) {
    t.Field("carNumbers", &CarNumberController::carNumbers);
}
