/*
 * Holds the driving controls' state and turns the active scheme into one steer value per frame.
 * Start hides the control groups, the wheel and the gear panel; SetControlType and
 * SetManualTransmission then reveal what the chosen setup needs, so they have to run after Start
 * or it hides their result again. Update takes the steer value from the wheel, the arrow flags or
 * the tilt, while pedals and handbrake are plain flags set from outside.
 */
#include "input/InputManager3.h"

#include "input/ControlTypeEnum.h"
#include "input/SteeringWheel.h"
#include "input/TransmissionEnum.h"
#include "input/VehicleStandardInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"

using namespace engine;

void InputManager3::Start() {
    for (auto& go : controlGui)
        if (go) go->SetActive(false);
    // Needed before a scheme is chosen, because SetControlType enables the wheel through this
    // reference.
    steeringWheel = GetComponent<SteeringWheel>();
    if (steeringWheel) steeringWheel->SetEnabled(false);
    if (transmissionGui) transmissionGui->SetActive(false);
}

void InputManager3::SetControlType(int type) {
    controlType = type;
    SetControlType();
}

// Expects the groups to be hidden already, as Start leaves them: this shows one group and hides
// none.
void InputManager3::SetControlType() {
    // With three groups, 0 to 2 pass; the initial -1 is refused here.
    if (controlType < 0 || controlType >= static_cast<int>(controlGui.size())) {
        Log::Error("InputManager3: control type " + std::to_string(controlType) + " has no control group (" +
                   std::to_string(controlGui.size()) + " set)");
        return;
    }
    if (GameObject* go = controlGui[static_cast<size_t>(controlType)].get()) go->SetActive(true);
    if (controlType == static_cast<int>(ControlTypeEnum::SteeringWheel) && steeringWheel)
        steeringWheel->SetEnabled(true);
}

void InputManager3::SetManualTransmission(bool manual) {
    manualTransmission = manual;
    EnableManualTransmission();
}

void InputManager3::EnableManualTransmission() {
    // The player's car: the first input component in the scene (an enabled one if there is one).
    VehicleStandardInput* input = engine().FindObjectOfType<VehicleStandardInput>();
    if (!input) input = engine().FindObjectOfType<VehicleStandardInput>(true);
    // Manual mode begins in D whatever gear was selected before; automatic mode leaves the
    // selected gear alone.
    if (manualTransmission) {
        if (transmissionGui) transmissionGui->SetActive(true);
        if (input) input->continuousForwardAndReverse = false;
        transmissionInput_ = static_cast<int>(TransmissionEnum::D);
        ShowGear();
    } else if (input) {
        input->continuousForwardAndReverse = true;
    }
    // Reported last, so the panel and the gear are set up even without a car.
    if (!input)
        Log::Warning("InputManager3: no VehicleStandardInput in the scene to switch the transmission of");
}

// Steps from R to N and from N to D. From D it goes back to N, so repeated calls alternate between
// D and N.
void InputManager3::GearUp() {
    switch (static_cast<TransmissionEnum>(transmissionInput_)) {
        case TransmissionEnum::D:
            transmissionInput_ = static_cast<int>(TransmissionEnum::N);
            break;
        case TransmissionEnum::N:
            transmissionInput_ = static_cast<int>(TransmissionEnum::D);
            break;
        case TransmissionEnum::R:
            transmissionInput_ = static_cast<int>(TransmissionEnum::N);
            break;
    }
    ShowGear();
}

// Steps from D to N and from N to R. From R it goes back to N, so repeated calls alternate between
// N and R and do not reach D.
void InputManager3::GearDown() {
    switch (static_cast<TransmissionEnum>(transmissionInput_)) {
        case TransmissionEnum::D:
            transmissionInput_ = static_cast<int>(TransmissionEnum::N);
            break;
        case TransmissionEnum::N:
            transmissionInput_ = static_cast<int>(TransmissionEnum::R);
            break;
        case TransmissionEnum::R:
            transmissionInput_ = static_cast<int>(TransmissionEnum::N);
            break;
    }
    ShowGear();
}

void InputManager3::ShowGear() {
    GameObject* gui = transmissionGui.get();
    if (!gui) return;
    auto* image = gui->GetComponent<ui::Image>();
    // The gear number is the index into the pictures; without an image or a matching picture the
    // display stays as it is, and the gear itself is unaffected.
    if (!image || transmissionInput_ < 0 || transmissionInput_ >= static_cast<int>(transmissionPic.size()))
        return;
    image->sprite = transmissionPic[static_cast<size_t>(transmissionInput_)];
}

// Left alone gives -1 and right alone 1; both held cancel out to 0, the same as none.
float InputManager3::ArrowLerper() const {
    return (left_ ? -1.f : 0.f) + (right_ ? 1.f : 0.f);
}

void InputManager3::Update() {
    switch (controlType) {
        case static_cast<int>(ControlTypeEnum::SteeringWheel):
            // Without a wheel the last steer value is kept.
            if (SteeringWheel* wheel = steeringWheel.get()) steer_ = wheel->GetInput();
            break;
        case static_cast<int>(ControlTypeEnum::Arrows):
            // Eases toward the arrow target instead of jumping to -1 or 1. steerVelocity carries
            // the smoothing speed from one frame to the next, so it has to be a member and not a
            // local.
            steer_ = SmoothDamp(steer_, ArrowLerper(), steerVelocity, steeringSmoothTime,
                                engine().time().deltaTime);
            break;
        case static_cast<int>(ControlTypeEnum::Accelerometr):
            // The raw x tilt, with neither a factor nor smoothing.
            steer_ = input::InputSystem::Of(engine()).acceleration().x;
            break;
        default:
            break;  // no scheme yet: Steer keeps its value
    }
}

// steeringWheel is not listed, since Start looks it up on this object.
void InputManager3::Reflect(TypeBuilder<InputManager3>& t) {
    t.Field("steerVelocity", &InputManager3::steerVelocity)
        .Field("steeringSmoothTime", &InputManager3::steeringSmoothTime)
        .Field("controlGui", &InputManager3::controlGui)
        .Field("transmissionPic", &InputManager3::transmissionPic)
        .Field("transmissionGui", &InputManager3::transmissionGui)
        .Field("controlType", &InputManager3::controlType)
        .Field("manualTransmission", &InputManager3::manualTransmission);
}
