#pragma once
// The driving screen's control state, one per level on the object tagged "MAIN": the two pedals,
// the steering scheme (tilt, arrow buttons or on-screen wheel) with its steer value, and the manual
// gear selector D, N, R with its picture. The player car's VehicleStandardInput reads it.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Sprite.h"

class SteeringWheel;

class InputManager3 : public engine::Behaviour {
  public:
    // Settings first, then the state the driving screen and the car input share.
    float steerVelocity = 0;
    float steeringSmoothTime = 0.1f;
    std::vector<engine::Ref<engine::GameObject>> controlGui;           // by ControlTypeEnum
    std::vector<std::shared_ptr<engine::ui::Sprite>> transmissionPic;  // by TransmissionEnum
    engine::Ref<engine::GameObject> transmissionGui;
    engine::Ref<SteeringWheel> steeringWheel;  // the wheel on this object, taken at start
    int controlType = -1;
    bool manualTransmission = false;

    bool Accelerate() const { return accelerate_; }
    void SetAccelerate(bool held) { accelerate_ = held; }
    bool Brake() const { return brake_; }
    void SetBrake(bool held) { brake_ = held; }
    float Steer() const { return steer_; }
    void SetSteer(float v) { steer_ = v; }
    bool LeftSteerBtn() const { return left_; }
    void SetLeftSteerBtn(bool held) { left_ = held; }
    bool RightSteerBtn() const { return right_; }
    void SetRightSteerBtn(bool held) { right_ = held; }
    // A proportional steering device (a gamepad stick), -1..1, 0 when centred or absent. With the
    // arrow scheme it wins over the buttons while it is off centre.
    float SteerAxis() const { return steerAxis_; }
    void SetSteerAxis(float v) { steerAxis_ = v; }
    // The handbrake (a desktop key or button; the touch screens have none).
    bool Handbrake() const { return handbrake_; }
    void SetHandbrake(bool held) { handbrake_ = held; }

    int ControlType() const { return controlType; }
    void SetControlType(int type);  // stores it, then SetControlType()
    void SetControlType();          // shows controlGui[controlType]; the wheel scheme enables the wheel
    bool ManualTransmission() const { return manualTransmission; }
    void SetManualTransmission(bool manual);  // stores it, then EnableManualTransmission()
    void EnableManualTransmission();
    int TransmissionInput() const { return transmissionInput_; }
    void SetTransmissionInput(int gear) { transmissionInput_ = gear; }
    void GearUp();
    void GearDown();
    float ArrowLerper() const;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<InputManager3>& t);

  private:
    void ShowGear();
    bool accelerate_ = false, brake_ = false, left_ = false, right_ = false, handbrake_ = false;
    float steer_ = 0;
    float steerAxis_ = 0;
    int transmissionInput_ = 0;
};
