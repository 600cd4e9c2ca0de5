/*
 * Turns a camera's settings and Transform into matrices, a pixel viewport and conversions between
 * world, viewport and screen points. PixelRect resolves the target size, aspect feeds its result
 * into the projection, and the point conversions combine that projection with the view matrix.
 * Viewport rows count from the bottom while screen points count from the top, so the screen
 * conversions flip y using the full target height. Enabling and disabling adds the camera to and
 * removes it from the RenderWorld list that main searches.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace engine::render {

const EnumNames<CameraClearFlags, 4>& CameraClearFlagsNames() {
    static const EnumNames<CameraClearFlags, 4> n{{{{CameraClearFlags::Skybox, "Skybox"},
                                                    {CameraClearFlags::SolidColor, "SolidColor"},
                                                    {CameraClearFlags::Depth, "Depth"},
                                                    {CameraClearFlags::Nothing, "Nothing"}}}};
    return n;
}

void Camera::SetLayerCullDistances(std::vector<float> distances) {
    // Short lists are padded with 0, meaning no layer limit, and entries past the last layer are
    // dropped.
    distances.resize(kLayerCount, 0.f);
    for (float& d : distances)
        if (!(d >= 0)) d = 0;  // negative or NaN: no layer limit
    layerCullDistances_ = std::move(distances);
}

void Camera::PixelRect(int& x, int& y, int& w, int& h) const {
    int tw = 0, th = 0;
    if (targetTexture) {
        tw = targetTexture->width();
        th = targetTexture->height();
    } else {
        const RenderWorld& world = RenderWorld::Of(engine());
        tw = world.screenWidth;
        th = world.screenHeight;
    }
    // The rect is limited to 0..1 and then scaled by the target size, with fractions cut off. On a
    // 1280x720 target, {0.5, 0, 0.5, 1} gives x = 640, y = 0, w = 640, h = 720.
    const Vector4 r = glm::clamp(rect, Vector4(0.f), Vector4(1.f));
    x = static_cast<int>(r.x * tw);
    y = static_cast<int>(r.y * th);
    // At least one pixel each way, since aspect and ScreenPointToRay divide by these.
    w = std::max(1, static_cast<int>(r.z * tw));
    h = std::max(1, static_cast<int>(r.w * th));
}

float Camera::aspect() const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return static_cast<float>(w) / static_cast<float>(h);
}

Matrix4 Camera::projectionMatrix() const {
    // An override is returned untouched, so the field of view, clip planes and aspect have no
    // effect while it is set.
    if (projectionOverridden_) return projectionOverride_;
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.f);
    const float n = std::max(nearClipPlane, 1e-4f);
    // Far must stay beyond near, or the projection would divide by a zero depth range.
    const float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(fov * kDeg2Rad, aspect(), n, f);
}

void Camera::SetProjectionMatrix(const Matrix4& m) {
    projectionOverride_ = m;
    projectionOverridden_ = true;
}

void Camera::ResetProjectionMatrix() {
    projectionOverridden_ = false;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the object's scale does not distort the view.
    Matrix4 rt = glm::translate(Matrix4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // The z flip comes after the inverse: a point 5 units ahead has z = 5 in the camera's axes and
    // -5 in view space.
    return glm::scale(Matrix4(1.f), Vector3(1, 1, -1)) * glm::inverse(rt);
}

int Camera::TargetHeight() const {
    return targetTexture ? targetTexture->height() : RenderWorld::Of(engine()).screenHeight;
}

Ray Camera::ScreenPointToRay(const Vector2& p) const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    const int th = TargetHeight();
    const float ndcX = ((p.x - x) / w) * 2.f - 1.f;
    // Flips y to count from the bottom before removing the viewport offset. With a full 720-pixel
    // viewport, p.y = 180 becomes 540, which maps to 0.5.
    const float ndcY = (((th - p.y) - y) / h) * 2.f - 1.f;
    const Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Unprojects the pixel at both ends of the clip depth range. The ray therefore starts on the
    // near plane, not at the camera's position.
    Vector4 a = inv * Vector4(ndcX, ndcY, -1.f, 1.f);
    Vector4 b = inv * Vector4(ndcX, ndcY, 1.f, 1.f);
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = Vector3(a);
    r.direction = glm::normalize(Vector3(b) - Vector3(a));
    return r;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * view;
    // Keeps the division finite for points in the camera's own plane, where a perspective w is 0.
    // The sign of w is otherwise kept, so callers should check that z is positive before using x
    // and y: points behind the camera are mirrored.
    const float wv = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / wv) * 0.5f + 0.5f, (clip.y / wv) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    const int th = TargetHeight();
    const Vector3 v = WorldToViewportPoint(world);
    return {x + v.x * w, th - (y + v.y * h), v.z};
}

Camera* Camera::main(Engine& engine) {
    const auto& cams = RenderWorld::Of(engine).cameras();
    // With several tagged cameras, the first in the world's list wins.
    for (Camera* c : cams)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

Camera* Camera::main() {
    // Without a current engine the result is null, as it is when no camera is listed.
    Engine* e = Engine::Current();
    return e ? main(*e) : nullptr;
}

void Camera::OnEnable() {
    RenderWorld::Of(engine()).Add(this);
}
void Camera::OnDisable() {
    RenderWorld::Of(engine()).Remove(this);
}

// The target texture and projection override are not registered here. Cull distances go through
// their setter, so loaded lists are also padded and cleaned of negative values.
void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect)
        .Field("invertCulling", &Camera::invertCulling)
        .Property<std::vector<float>>(
            "layerCullDistances", [](const Camera& c) { return c.layerCullDistances(); },
            [](Camera& c, const std::vector<float>& v) { c.SetLayerCullDistances(v); });
}

}  // namespace engine::render
