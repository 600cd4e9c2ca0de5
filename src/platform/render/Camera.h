#pragma once
// A camera: perspective projection (or an override), per-layer cull distances, a draw order
// (`depth`, lower first), and a target (the screen, or a render texture). Looks along its +z.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/EnumField.h"
#include "platform/render/RenderTexture.h"

namespace engine::render {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0, 0, 1};
};

class Camera : public Behaviour {
  public:
    static constexpr int kLayerCount = 32;

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    int cullingMask = -1;
    Vector4 rect{0.f, 0.f, 1.f, 1.f};  // normalised viewport x, y, width, height
    // Mirror views: draw back faces instead of front faces.
    bool invertCulling = false;
    std::shared_ptr<RenderTexture> targetTexture;

    // One distance per layer; 0 means the far plane. Always 32 entries.
    const std::vector<float>& layerCullDistances() const { return layerCullDistances_; }
    void SetLayerCullDistances(std::vector<float> distances);

    // Projection (OpenGL clip convention). An override stays until ResetProjectionMatrix.
    Matrix4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4& m);
    void ResetProjectionMatrix();
    bool hasProjectionOverride() const { return projectionOverridden_; }
    // World to view space (view space looks down -z, as OpenGL expects).
    Matrix4 worldToCameraMatrix() const;
    // Width / height of what the camera draws into.
    float aspect() const;
    // Size in pixels of the camera's target and viewport.
    void PixelRect(int& x, int& y, int& w, int& h) const;
    // Height in pixels of what the camera draws into (its render texture or the screen).
    int TargetHeight() const;

    // Screen pixels with the origin at the top-left (as the UI and pointer use).
    Ray ScreenPointToRay(const Vector2& screenPixel) const;
    // (x, y) in 0..1 from bottom-left, z = distance in front of the camera.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;  // top-left pixels, z = distance

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* main(Engine& engine);
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Camera>& t);

  private:
    std::vector<float> layerCullDistances_ = std::vector<float>(kLayerCount, 0.f);
    bool projectionOverridden_ = false;
    Matrix4 projectionOverride_{1.f};
};

const EnumNames<CameraClearFlags, 4>& CameraClearFlagsNames();

}  // namespace engine::render

BOULEVARD_ENUM_FIELD(engine::render::CameraClearFlags, engine::render::CameraClearFlagsNames)
