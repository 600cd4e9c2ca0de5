/*
 * Draws the engine's world with OpenGL: for each camera a sun shadow map, then opaque meshes in
 * instanced groups, the sky and the transparent meshes, and once per frame a 2D overlay on top.
 * Create picks a context and Init builds the shaders and fixed buffers; until Init has succeeded,
 * RenderFrame and ReadPixels do nothing. RenderFrame first gathers the sun, fog, sky and light
 * values into one uniform block, which is uploaded again for each camera along with its matrices.
 * Textures, meshes and framebuffers are made or refreshed by the Ensure methods and TextureHandle
 * at the moment a draw needs them. Results land in an off-screen target, which is copied to the
 * window or read back by ReadPixels.
 */
#include "platform/render/GLRenderer.h"

// Must come before the GL headers: glext.h declares the functions newer than GL 1.x only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GLContext.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace engine::render {

namespace {

// Must equal the length of the three light arrays in the shaders' Frame block, which spell it out
// as 64. Changing one without the other shifts the arrays after the first.
constexpr int kMaxFrameLights = 64;
// Eight indices fill exactly the two ivec4 attributes at locations 8 and 9. A higher limit would
// need another attribute in the vertex shader, in LightAt and in drawRun.
constexpr int kMaxObjectLights = 8;

// ---------------------------------------------------------------------------------------------
// Shaders

const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uShadowMatrix;
    vec4 uCameraPos;
    vec4 uSunDir;       // xyz: towards the sun; w: 1 when there is a sun
    vec4 uSunColor;     // rgb: colour x intensity (linear)
    vec4 uAmbient;      // rgb: ambient (linear)
    vec4 uFogColor;     // rgb: fog colour (linear); w: density
    vec4 uFogParams;    // x: mode (0 off, 1 linear, 2 exp, 3 exp2); y: start; z: end; w: reflection intensity
    vec4 uSkyZenith;    // rgb (linear)
    vec4 uSkyHorizon;   // rgb (linear)
    vec4 uSkyGround;    // rgb (linear)
    vec4 uSkyParams;    // x: atmosphere thickness; y: exposure; z: sun size; w: time
    vec4 uShadowParams; // x: 0 off / 1 hard / 2 soft; y: texel size; z: strength; w: normal offset
    vec4 uLightPosRange[64];
    vec4 uLightColor[64];   // rgb: colour x intensity; w: cos of the inner cone (spot)
    vec4 uLightSpot[64];    // xyz: direction; w: cos of the outer cone (-2 for point lights)
};
)";

// The attributes come from two buffers: 0 to 3 from the mesh's own vertices, 4 to 10 from the
// instance buffer, advancing once per object. The normal goes through the inverse transpose so
// that it stays perpendicular under non-uniform scale. Light indices are passed flat, because
// integers cannot be interpolated.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance: the model matrix and the point/spot lights reaching the object.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in ivec4 aLights0;
layout(location = 9) in ivec4 aLights1;
layout(location = 10) in int aLightCount;
uniform vec4 uMainTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out ivec4 vLights0;
flat out ivec4 vLights1;
flat out int vLightCount;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vLights0 = aLights0;
    vLights1 = aLights1;
    vLightCount = aLightCount;
    // Mesh uvs start at the bottom-left of a picture; texture rows are stored from the top.
    vec2 uv = aUV * uMainTexST.xy + uMainTexST.zw;
    vUV = vec2(uv.x, 1.0 - uv.y);
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Link puts this text in front of each fragment shader. Output undoes ToLinear with a square root
// after exposure and tone mapping. As an example of the shoulder, a value of 1.0 exceeds 0.8 by
// 0.2 and becomes 0.8 + 0.2 * (0.2 / 0.4) = 0.9, so bright values approach 1 without reaching it.
const char* kCommonFragment = R"(
// Colours are authored in display space; lighting works on (approximately) linear values. A
// gamma of 2 keeps the conversions cheap on a CPU rasteriser.
vec3 ToLinear(vec3 c) { return c * c; }
vec3 Tonemap(vec3 c) {
    // Identity up to 0.8, then a smooth shoulder towards 1.
    const float k = 0.8;
    vec3 over = max(c - k, vec3(0.0));
    return min(c, vec3(k)) + (1.0 - k) * (over / (over + (1.0 - k)));
}
vec3 Output(vec3 linear) { return sqrt(Tonemap(max(linear, vec3(0.0)) * uSkyParams.y)); }
vec3 ApplyFog(vec3 c, vec3 world) {
    float mode = uFogParams.x;
    if (mode < 0.5) return c;
    float d = length(world - uCameraPos.xyz);
    float f;
    if (mode < 1.5) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (mode < 2.5) f = exp(-uFogColor.w * d);
    else { float x = uFogColor.w * d; f = exp(-x * x); }
    return mix(uFogColor.rgb, c, f);
}
vec3 SkyGradient(vec3 d) {
    float up = d.y;
    vec3 sky = mix(uSkyHorizon.rgb, uSkyZenith.rgb, sqrt(clamp(up, 0.0, 1.0)));
    vec3 ground = mix(uSkyHorizon.rgb * 0.7, uSkyGround.rgb, smoothstep(0.0, 0.2, -up));
    return up >= 0.0 ? sky : ground;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uEmissionMap;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec4 uSurface;   // x: glossiness; y: metallic; z: receives shadows; w: lit (1) / unlit (0)
flat in ivec4 vLights0;
flat in ivec4 vLights1;
flat in int vLightCount;
out vec4 fragColor;

float SunShadow(vec3 world, vec3 n, float ndl) {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = (uShadowMatrix * vec4(world + n * uShadowParams.w * (1.0 - ndl * 0.5), 1.0)).xyz;
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    if (inside.x * inside.y * inside.z < 0.5) return 1.0;
#if SHADOWS == 1
    float s = texture(uShadowMap, p);
#else
    // Four bilinear taps: a 4x4 texel footprint.
    float t = uShadowParams.y;
    float s = texture(uShadowMap, p + vec3(-t, -t, 0.0)) + texture(uShadowMap, p + vec3(t, -t, 0.0)) +
              texture(uShadowMap, p + vec3(-t, t, 0.0)) + texture(uShadowMap, p + vec3(t, t, 0.0));
    s *= 0.25;
#endif
    return mix(1.0, s, uShadowParams.z);
#endif
}

int LightAt(int i) {
    ivec4 v = i < 4 ? vLights0 : vLights1;
    int k = i - (i / 4) * 4;
    return k == 0 ? v.x : (k == 1 ? v.y : (k == 2 ? v.z : v.w));
}

void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec4 base = uColor * vColor * vec4(ToLinear(tex.rgb), tex.a);
    vec3 albedo = base.rgb;
    vec3 emission = uEmission.rgb * ToLinear(texture(uEmissionMap, vUV).rgb);
#if !LIT
    vec3 c = albedo + emission;
#if ADDITIVE
    c *= ApplyFog(vec3(1.0), vWorld) - ApplyFog(vec3(0.0), vWorld);
#else
    c = ApplyFog(c, vWorld);
#endif
    fragColor = vec4(Output(c), base.a);
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos.xyz - vWorld);
    float gloss = clamp(uSurface.x, 0.0, 1.0);
    float metal = clamp(uSurface.y, 0.0, 1.0);
    float power = exp2(gloss * 10.0 + 1.0);
    float norm = (power + 8.0) / 8.0;
    vec3 f0 = mix(vec3(0.04), albedo, metal);
    vec3 diffuseColor = albedo * (1.0 - metal);
    float ndv = max(dot(n, v), 0.0);
    float fr = 1.0 - ndv;
    float fr2 = fr * fr;
    vec3 fresnel = f0 + (1.0 - f0) * (fr2 * fr2 * fr);

    vec3 colour = vec3(0.0);
    // Ambient: brighter from above.
    colour += diffuseColor * uAmbient.rgb * mix(0.55, 1.0, n.y * 0.5 + 0.5);
    // Sky reflection.
    vec3 r = reflect(-v, n);
    colour += SkyGradient(r) * fresnel * uFogParams.w * (0.15 + 0.85 * gloss * gloss);

    if (uSunDir.w > 0.5) {
        vec3 l = uSunDir.xyz;
        float ndl = max(dot(n, l), 0.0);
        if (ndl > 0.0) {
            float sh = SunShadow(vWorld, n, ndl);
            vec3 h = normalize(l + v);
            float spec = norm * pow(max(dot(n, h), 0.0), power) * gloss;
            colour += (diffuseColor + spec * fresnel) * uSunColor.rgb * ndl * sh;
        }
    }
    for (int i = 0; i < vLightCount; ++i) {
        int li = LightAt(i);
        vec3 toL = uLightPosRange[li].xyz - vWorld;
        float d2 = dot(toL, toL);
        float range = uLightPosRange[li].w;
        float rr = d2 / (range * range);
        if (rr >= 1.0) continue;
        vec3 l = toL * inversesqrt(max(d2, 1e-6));
        float window = 1.0 - rr;
        float atten = window * window / (1.0 + 8.0 * rr);
        float cosOuter = uLightSpot[li].w;
        if (cosOuter > -1.5) {
            float cd = dot(-l, uLightSpot[li].xyz);
            atten *= smoothstep(cosOuter, uLightColor[li].w, cd);
        }
        float ndl = max(dot(n, l), 0.0);
        if (ndl <= 0.0 || atten <= 0.0) continue;
        vec3 h = normalize(l + v);
        float spec = norm * pow(max(dot(n, h), 0.0), power) * gloss;
        colour += (diffuseColor + spec * fresnel) * uLightColor[li].rgb * ndl * atten;
    }
    colour += emission;
    colour = ApplyFog(colour, vWorld);
    fragColor = vec4(Output(colour), base.a);
#endif
}
)";

const char* kTextFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec4 uEmission;
out vec4 fragColor;
void main() {
    // Seen from afar the mip levels average thin strokes into a pale grey; thicken them by how far
    // the atlas is minified (as font renderers darken small stems) so small text stays dark.
    vec2 texels = vUV * vec2(textureSize(uMainTex, 0));
    float lod = max(0.5 * log2(max(dot(dFdx(texels), dFdx(texels)), dot(dFdy(texels), dFdy(texels)))), 0.0);
    float coverage = clamp(texture(uMainTex, vUV).a * (1.0 + 0.6 * lod), 0.0, 1.0);
    float a = coverage * uColor.a * vColor.a;
    if (a < 0.01) discard;
    vec3 c = ToLinear(uColor.rgb * vColor.rgb) * max(uAmbient.rgb + uSunColor.rgb * 0.5, vec3(0.25)) + uEmission.rgb;
    fragColor = vec4(Output(ApplyFog(c, vWorld)), a);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one
// triangle that covers the whole screen. Its depth is 1, the far plane, so it passes the
// less-or-equal test only where nothing nearer was drawn.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vFar;  // the far-plane point under this pixel (homogeneous; linear across the screen)
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Subtracting the camera position from the far-plane point gives the view direction. The colour is
// the same SkyGradient that lit surfaces reflect, with a glow, a sun disc and fog haze on top.
// Stars are a compile-time variant because the hash per pixel costs time even when the night
// factor is zero.
const char* kSkyFragment = R"(
in vec4 vFar;
uniform vec4 uSkyTint;
out vec4 fragColor;
float Hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
    vec3 d = normalize(vFar.xyz / vFar.w - uCameraPos.xyz);
    vec3 s = uSunDir.xyz;
    float sunH = s.y;
    vec3 c = SkyGradient(d) * uSkyTint.rgb;
    // Glow around the sun, strongest near the horizon at dawn and dusk.
    float mu = dot(d, s);
    float low = 1.0 - smoothstep(0.0, 0.45, abs(sunH));
    float thick = uSkyParams.x;
    vec3 glowColor = mix(vec3(1.0, 0.62, 0.32), vec3(1.0, 0.36, 0.12), clamp(thick - 0.5, 0.0, 1.0));
    float horizonBand = exp(-max(d.y, 0.0) * 6.0);
    c += glowColor * (pow(max(mu, 0.0), 6.0) * 0.9 * low * horizonBand * (0.5 + thick) +
                      pow(max(mu, 0.0), 64.0) * 0.6 * (1.0 - 0.6 * low));
    // The sun disc.
    float size = max(uSkyParams.z, 0.005);
    float disc = smoothstep(1.0 - size * 0.06, 1.0 - size * 0.04, mu) * smoothstep(-0.06, 0.02, sunH);
    c += vec3(1.0, 0.92, 0.8) * disc * 12.0 * (1.0 - 0.7 * low);
    // Stars once the sun is well down.
#if STARS
    float night = 1.0 - smoothstep(-0.25, -0.05, sunH);
    if (d.y > 0.0) {
        vec3 q = floor(d * 320.0);
        float h = Hash(q);
        c += vec3(0.9, 0.95, 1.0) * step(0.9965, h) * night * (0.4 + 0.6 * Hash(q + 7.0)) * smoothstep(0.0, 0.3, d.y);
    }
#endif
    // Blend into the fog colour at the horizon.
    if (uFogParams.x > 0.5) {
        float haze = (1.0 - exp(-uFogColor.w * 400.0)) * (1.0 - smoothstep(-0.05, 0.3, d.y));
        c = mix(c, uFogColor.rgb, clamp(haze, 0.0, 1.0));
    }
    fragColor = vec4(Output(c), 1.0);
}
)";

// Shadow casters are drawn instanced: one draw per mesh, the model matrices per instance.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightMVP;
void main() { gl_Position = uLightMVP * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0)); }
)";
// Empty on purpose: the shadow framebuffer has no colour attachment, and depth is written without
// any fragment code.
const char* kDepthFragment = R"(
void main() {}
)";

// Overlay positions are pixels with the origin at the top left and y pointing down, so y is
// flipped here. On an 800 x 600 screen (0, 0) maps to (-1, 1) and (400, 300) to the centre (0, 0).
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
// Overlay colours are used as authored, without ToLinear, fog or tone mapping, so they reach the
// target unchanged apart from blending.
const char* kOverlayFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// ---------------------------------------------------------------------------------------------

struct FrameBlock {
    // This struct is copied byte for byte into the uniform buffer, so its fields must keep the
    // order and sizes of the GLSL Frame block. Only mat4 and vec4 are used because std140 lays
    // those out without padding, just as the C++ side does. A lone float or vec3 would break the
    // match.
    glm::mat4 viewProj;
    // Takes world positions straight to 0..1 shadow map coordinates and depth, with the bias
    // already multiplied in. It is only meaningful while shadowParams.x is not 0.
    glm::mat4 shadowMatrix;
    glm::vec4 cameraPos;
    glm::vec4 sunDir;
    glm::vec4 sunColor;
    glm::vec4 ambient;
    glm::vec4 fogColor;
    glm::vec4 fogParams;
    glm::vec4 skyZenith;
    glm::vec4 skyHorizon;
    glm::vec4 skyGround;
    glm::vec4 skyParams;
    // x is read on both sides: the CPU picks the lit program from it. It goes back to zero for
    // each camera before the shadow pass, so a camera without shadows cannot reuse the previous
    // camera's map.
    glm::vec4 shadowParams;
    // Entry i of the three light arrays describes frameLights[i]. Entries past the current light
    // count keep old values; they are not read, because instances refer only to indices collected
    // in this frame.
    glm::vec4 lightPosRange[kMaxFrameLights];
    glm::vec4 lightColor[kMaxFrameLights];
    glm::vec4 lightSpot[kMaxFrameLights];
};

// Display-space colour to the shaders' working space (gamma 2, as the shaders decode textures).
Vector3 Linear(const Color& c) {
    // Negative channels are cut to 0 first, since squaring would turn them positive. Alpha is
    // dropped. For example 0.5 becomes 0.25.
    const Vector3 v = glm::max(Vector3(c), Vector3(0.f));
    return v * v;
}

// A linked shader program with its uniform locations. A location of -1 means the program has no
// such active uniform; OpenGL ignores writes to it, so drawRun can set most uniforms without
// checking which program is bound.
struct Program {
    GLuint id = 0;
    GLint model = -1, normalMat = -1, mainTexST = -1, color = -1, emission = -1, surface = -1,
          lightCount = -1, lightIndex = -1, invViewProj = -1, skyTint = -1, lightMVP = -1, screen = -1;
};

// Returns the shader object, which the caller must delete, or 0 with the driver's log in error.
// The log is cut to the size of the buffer.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from a vertex and a fragment source and looks up its uniforms. The defines
// select a variant. If linking itself fails, prog.id stays set and the destructor of Impl deletes
// it later. On success the program is left bound.
bool Link(Program& prog, const std::string& vs, const std::string& fs, std::string& error,
          const std::string& defines = {}) {
    // The #version line has to be the first thing in a GLSL source, so the defines follow it and
    // the shared blocks come after them.
    const std::string head = "#version 330 core\n" + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, head + kFrameBlock + vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, head + kFrameBlock + kCommonFragment + fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    prog.id = glCreateProgram();
    glAttachShader(prog.id, v);
    glAttachShader(prog.id, f);
    glLinkProgram(prog.id);
    // The program holds on to its attached shaders, so deleting them here only marks them; they go
    // away together with the program. This also covers the failure path below.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
        error = log;
        return false;
    }
    auto loc = [&](const char* n) { return glGetUniformLocation(prog.id, n); };
    prog.model = loc("uModel");
    prog.normalMat = loc("uNormalMat");
    prog.mainTexST = loc("uMainTexST");
    prog.color = loc("uColor");
    prog.emission = loc("uEmission");
    prog.surface = loc("uSurface");
    prog.lightCount = loc("uLightCount");
    prog.lightIndex = loc("uLightIndex");
    prog.invViewProj = loc("uInvViewProj");
    prog.skyTint = loc("uSkyTint");
    prog.lightMVP = loc("uLightMVP");
    prog.screen = loc("uScreen");
    // GLSL 3.30 cannot state the binding point in the source, so the block is tied to point 0
    // here. Init binds frameUbo to the same point.
    const GLuint block = glGetUniformBlockIndex(prog.id, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(prog.id, block, 0);
    // glUniform1i writes to the program in use, hence this call first. The texture units are fixed
    // once: 0 for the main or overlay texture, 1 for the shadow map, 2 for emission. RenderFrame
    // must bind to the same units.
    glUseProgram(prog.id);
    if (GLint t = loc("uMainTex"); t >= 0) glUniform1i(t, 0);
    if (GLint t = loc("uShadowMap"); t >= 0) glUniform1i(t, 1);
    if (GLint t = loc("uEmissionMap"); t >= 0) glUniform1i(t, 2);
    if (GLint t = loc("uTex"); t >= 0) glUniform1i(t, 0);
    return true;
}

// A framebuffer with a colour texture and a depth renderbuffer of one size. An fbo of 0 means that
// nothing has been made yet.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// A point or spot light picked for this frame. Its position in frameLights is the index that the
// shaders use for the uLight arrays. The Light pointer is borrowed from the world and is used only
// while the frame is drawn.
struct FrameLight {
    const Light* light;
    Vector3 position;
    float range;
};

}  // namespace

// Holds the GL objects and the scratch lists of the renderer, so that the header needs no GL
// types. The vectors are members in order to keep their memory from frame to frame.
struct GLRenderer::Impl {
    // Declared first and therefore destroyed last, after the destructor body has used it to delete
    // the GL objects.
    std::unique_ptr<GLContext> context;
    std::string device;
    // Variants instead of branches: a CPU rasteriser runs both sides of a branch.
    Program lit[3];  // by sun shadows: none, hard, soft
    // skyNight is the sky with stars. additive differs from unlit only in how fog fades it.
    Program unlit, additive, text, sky, skyNight, depth, overlay;
    GLuint frameUbo = 0;
    // A single opaque white texel, bound when a material has no usable texture. Multiplying by
    // white leaves the colour as it is, so the shaders need no branch for a missing texture.
    GLuint white = 0;
    // Has no attributes. A core profile refuses to draw without a bound vertex array, and the sky
    // triangle is made from vertex ids alone.
    GLuint skyVao = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    // The number of quads the overlay index buffer covers. It only grows.
    size_t overlayCapacity = 0;
    Target main;
    Target scaled;  // the 3D view below full size (render scale), copied up into `main`
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    FrameBlock block{};
    std::vector<FrameLight> frameLights;
    std::vector<Visible> visible;
    std::unordered_set<const Mesh*> badMeshes;
    // Interleaved vertices of the mesh being uploaded, 12 floats for each vertex.
    std::vector<float> vertexScratch;
    std::vector<float> overlayScratch;
    struct Caster {
        Mesh* mesh;
        Matrix4 model;
    };
    // Filled and emptied again within a single shadow pass.
    std::vector<Caster> casters;
    // Per-instance data of the main pass (vertex attributes 4..10).
    struct Instance {
        // The field layout is read by the GPU: drawRun passes sizeof(Instance) as the stride and
        // takes the offsets of lights and lightCount. The model matrix must stay first, because
        // its columns are addressed from offset 0.
        Matrix4 model{1.f};
        int32_t lights[kMaxObjectLights] = {0};
        int32_t lightCount = 0;
    };
    // One sub-mesh of one visible object, with the program and material it is drawn with. The
    // pointers are borrowed for the current camera only.
    struct Record {
        const Program* prog;
        const Material* mat;
        Mesh* mesh;
        uint32_t sub;
        bool transparent;
        float distance;
        // Index into instances. The sub-meshes of one object share the same entry.
        uint32_t instance;
    };
    // A run of records in opaque, from begin up to but not including end, that goes out as one
    // instanced draw.
    struct Group {
        uint32_t begin, end;
        float nearest;
    };
    // instances is in the order of the visible list. ordered repeats its entries in drawing order,
    // because an instanced draw reads consecutive elements of the buffer.
    std::vector<Instance> instances, ordered;
    std::vector<Record> records, opaque, transparentRecs;
    std::vector<Group> groups;
    GLuint drawInstanceVbo = 0;
    std::vector<Matrix4> instanceScratch;
    GLuint instanceVbo = 0;
    bool ready = false;

    // Without a context, or when it cannot be made current, no GL call may be made, so nothing is
    // deleted here. Names that are still 0 after a failed Init are fine, since the glDelete
    // functions ignore 0 and the programs are checked.
    ~Impl() {
        if (!context || !context->MakeCurrent()) return;
        DrainGarbage();
        for (Program* p :
             {&lit[0], &lit[1], &lit[2], &unlit, &additive, &text, &sky, &skyNight, &depth, &overlay})
            if (p->id) glDeleteProgram(p->id);
        glDeleteBuffers(1, &frameUbo);
        glDeleteTextures(1, &white);
        glDeleteVertexArrays(1, &skyVao);
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteBuffers(1, &overlayVbo);
        glDeleteBuffers(1, &overlayIbo);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &drawInstanceVbo);
        DestroyTarget(main);
        DestroyTarget(scaled);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        // Waits for the commands above to complete while the context still exists; the context
        // member is destroyed right after this body.
        glFinish();
    }

    // Resetting the struct to zeros makes the next EnsureTarget build it anew, and makes a second
    // call harmless.
    static void DestroyTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // Builds what does not depend on the scene. It makes GL calls at once, so the context must
    // already be current. At the first failure it returns false with the failing stage in error;
    // what was made so far is left to the destructor.
    bool Init(const RendererOptions& opt, std::string& error) {
        device = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                 reinterpret_cast<const char*>(glGetString(GL_VERSION));
        std::string err;
        // The loop index is both the SHADOWS value and the slot in lit, so lit[2] is the soft
        // variant. RenderFrame depends on this when it indexes lit with shadowParams.x.
        for (int i = 0; i < 3; ++i)
            if (!Link(lit[i], kLitVertex, kLitFragment, err,
                      "#define LIT 1\n#define SHADOWS " + std::to_string(i) + "\n")) {
                error = "lit shader: " + err;
                return false;
            }
        if (!Link(unlit, kLitVertex, kLitFragment, err,
                  "#define LIT 0\n#define ADDITIVE 0\n#define SHADOWS 0\n") ||
            !Link(additive, kLitVertex, kLitFragment, err,
                  "#define LIT 0\n#define ADDITIVE 1\n#define SHADOWS 0\n")) {
            error = "unlit shader: " + err;
            return false;
        }
        if (!Link(text, kLitVertex, kTextFragment, err)) {
            error = "text shader: " + err;
            return false;
        }
        if (!Link(sky, kSkyVertex, kSkyFragment, err, "#define STARS 0\n") ||
            !Link(skyNight, kSkyVertex, kSkyFragment, err, "#define STARS 1\n")) {
            error = "sky shader: " + err;
            return false;
        }
        if (!Link(depth, kDepthVertex, kDepthFragment, err)) {
            error = "depth shader: " + err;
            return false;
        }
        if (!Link(overlay, kOverlayVertex, kOverlayFragment, err)) {
            error = "overlay shader: " + err;
            return false;
        }
        // Only the storage is reserved here. The buffer stays bound to point 0, so later frames
        // just replace its contents.
        glGenBuffers(1, &frameUbo);
        glBindBuffer(GL_UNIFORM_BUFFER, frameUbo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo);

        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // The texture has a single level. The default minifying filter expects mipmaps, and
        // without them the texture would count as incomplete and not read as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenVertexArrays(1, &skyVao);
        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &drawInstanceVbo);
        // The vertex array records the attribute layout and the index buffer binding. The overlay
        // pass can therefore bind overlayVao alone and then upload its indices.
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        glEnableVertexAttribArray(0);
        // A vertex is 8 floats: position (2), uv (2) and colour (4). The insert into vtx in
        // RenderFrame writes them in this order.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(4 * sizeof(float)));
        // Unbinds the vertex array so that later buffer calls cannot alter its recorded index
        // buffer.
        glBindVertexArray(0);

        // Makes a first shadow map at start-up, so that an unsupported depth framebuffer shows up
        // as an error from Create. The size from the quality settings replaces it when a shadow
        // pass asks for another one.
        if (!EnsureShadowMap(2048)) {
            error = "shadow framebuffer incomplete";
            return false;
        }
        ready = true;
        return true;
    }

    // The sun's shadow map at `size` texels a side, made again when the quality level changes it.
    bool EnsureShadowMap(int size) {
        // Cheap when nothing changed, so each shadow pass can call it. A new size throws away the
        // old map, and its contents with it.
        if (shadowTex && shadowSize == size) return true;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowFbo = shadowTex = 0;
        shadowSize = size;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a texture read return the result of a depth comparison, as sampler2DShadow
        // requires. Together with the linear filter, a single read blends four comparisons, so
        // even the hard variant has slightly smoothed edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment. Without these two calls the framebuffer would still name
        // one and count as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) Log::Error("Renderer: shadow map of " + std::to_string(size) + " texels incomplete");
        return ok;
    }

    // Keeps the target while the size matches, and otherwise deletes it and makes a new one, whose
    // contents are undefined until cleared. Building a target leaves it bound as the framebuffer.
    bool EnsureTarget(Target& t, int w, int h) {
        if (t.fbo && t.width == w && t.height == h) return true;
        DestroyTarget(t);
        t.width = w;
        t.height = h;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Depth is a renderbuffer and not a texture, because no shader reads it.
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok)
            Log::Error("Renderer: framebuffer " + std::to_string(w) + "x" + std::to_string(h) +
                       " incomplete");
        return ok;
    }

    // A camera's render texture: the colour is the texture's GPU handle.
    bool EnsureRenderTexture(RenderTexture& rt) {
        // Built once, on the first frame that a camera draws into it, with the size of the render
        // texture. Later calls return at once while both handles are set.
        Texture& tex = *rt.texture();
        if (rt.glFbo && tex.glHandle) return true;
        GLuint color = 0, depthRb = 0, fbo = 0;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        // On failure the three new objects are deleted and rt is left untouched, so no half-built
        // handles remain and a later frame tries again.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Renderer: render texture framebuffer incomplete");
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &depthRb);
            glDeleteTextures(1, &color);
            return false;
        }
        rt.glFbo = fbo;
        rt.glDepth = depthRb;
        // From here on a material using this texture samples what the camera drew: for a gpuOnly
        // texture, TextureHandle returns this handle without uploading pixels.
        tex.glHandle = color;
        return true;
    }

    // Returns a texture name that can be bound, uploading the pixels when the version has moved
    // on. A null or empty texture, or a gpuOnly one that nothing has drawn into yet, gives the
    // white texel. An upload binds the texture to the active unit, so callers must select the unit
    // before they call this.
    GLuint TextureHandle(Texture* t) {
        if (!t) return white;
        if (t->gpuOnly) return t->glHandle ? static_cast<GLuint>(t->glHandle) : white;
        if (t->width() <= 0 || t->height() <= 0) return white;
        if (t->glHandle && t->uploadedVersion == t->version()) return t->glHandle;
        GLuint h = t->glHandle;
        if (!h) {
            glGenTextures(1, &h);
            t->glHandle = h;
        }
        glBindTexture(GL_TEXTURE_2D, h);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        // Replacing level 0 leaves the smaller levels stale, so they are rebuilt after each
        // upload; the minifying filter below reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        GL_LINEAR_MIPMAP_NEAREST);  // cheaper than trilinear on a CPU
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The wrap mode is set only during an upload, so a change of clamp takes effect with the
        // next new version.
        const GLint wrap = t->clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t->uploadedVersion = t->version();
        return h;
    }

    // Uploads a mesh when it changed; false when it cannot be drawn.
    bool EnsureMesh(Mesh& m) {
        if (m.glVao && m.uploadedVersion == m.version) return !badMeshes.count(&m);
        const size_t n = m.positions.size();
        badMeshes.erase(&m);
        // An index beyond the vertices would make the GPU read outside the buffer, so indices and
        // sub-mesh ranges are checked before anything is uploaded. The normal computation below
        // also relies on this check.
        bool valid = n > 0 && !m.indices.empty() && n < (1u << 31);
        for (uint32_t i : m.indices)
            if (i >= n) {
                valid = false;
                break;
            }
        // The sum is taken in 64 bits, so a huge firstIndex cannot wrap round to a small number
        // and pass the test.
        for (const auto& s : m.subMeshes)
            if (static_cast<uint64_t>(s.firstIndex) + s.indexCount > m.indices.size()) valid = false;
        m.uploadedVersion = m.version;
        // The vertex array and its two buffers are made once per mesh. Later versions only refill
        // the same buffers, so the attribute setup stays valid. Attributes 4 to 10 are not set
        // here; the draw passes point them at their instance buffers.
        if (!m.glVao) {
            GLuint vao = 0, vbo = 0, ibo = 0;
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
            m.glVao = vao;
            m.glVbo = vbo;
            m.glIbo = ibo;
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            // 12 floats per vertex: position (3), normal (3), uv (2), colour (4). The copy loop
            // further down must write the same order.
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(8 * sizeof(float)));
        }
        if (!valid) {
            badMeshes.insert(&m);
            Log::Error("Renderer: mesh \"" + m.name + "\" has indices outside its vertices; not drawn");
            return false;
        }
        // Normals: the mesh's own, or computed here (the mesh itself stays as given).
        std::vector<Vector3> computed;
        const std::vector<Vector3>* normals = &m.normals;
        // A count that differs from the vertex count, including zero, means the normals cannot be
        // matched to vertices, so new ones are computed from the triangles.
        if (m.normals.size() != n) {
            computed.assign(n, Vector3(0.f));
            // Adds the face normal to its three corners. The cross product is left at its length,
            // which grows with the area, so large triangles weigh more in the average. An
            // incomplete triangle at the end of the list is ignored.
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
                const Vector3 fn =
                    glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
                computed[a] += fn;
                computed[b] += fn;
                computed[c] += fn;
            }
            for (auto& v : computed) {
                const float l = glm::length(v);
                // A vertex that no triangle uses, or whose face normals cancel out, has no
                // direction to normalise. Dividing by its length would give NaN, so it gets the up
                // vector.
                v = l > 1e-12f ? v / l : Vector3(0, 1, 0);
            }
            normals = &computed;
        }
        vertexScratch.resize(n * 12);
        float* o = vertexScratch.data();
        for (size_t i = 0; i < n; ++i, o += 12) {
            const Vector3& p = m.positions[i];
            const Vector3& nn = (*normals)[i];
            // Short uv or colour lists are allowed: the missing uvs become 0 and the missing
            // colours white, which leaves the material's colour unchanged.
            const Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2(0.f);
            const Color c = i < m.colors.size() ? m.colors[i] : Color(1.f);
            o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = nn.x, o[4] = nn.y, o[5] = nn.z, o[6] = uv.x,
            o[7] = uv.y;
            o[8] = c.r, o[9] = c.g, o[10] = c.b, o[11] = c.a;
        }
        // The vertex array must be bound before the index upload, because the element buffer
        // binding belongs to it. Otherwise the indices would go into the buffer of whichever array
        // was bound last.
        glBindVertexArray(m.glVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.glVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch.size() * sizeof(float)),
                     vertexScratch.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        return true;
    }

    // Deletes the GL objects whose names were queued in GpuGarbage. GL names can only be deleted
    // with the context current, which RenderFrame and the destructor make sure of before they call
    // this.
    void DrainGarbage() {
        for (auto& [kind, h] : GpuGarbage::Take()) {
            GLuint id = h;
            switch (kind) {
                case GpuGarbage::Kind::Buffer:
                    glDeleteBuffers(1, &id);
                    break;
                case GpuGarbage::Kind::VertexArray:
                    glDeleteVertexArrays(1, &id);
                    break;
                case GpuGarbage::Kind::Texture:
                    glDeleteTextures(1, &id);
                    break;
                case GpuGarbage::Kind::Framebuffer:
                    glDeleteFramebuffers(1, &id);
                    break;
                case GpuGarbage::Kind::Renderbuffer:
                    glDeleteRenderbuffers(1, &id);
                    break;
            }
        }
        badMeshes.clear();
    }
};

// The way to get a working renderer: the constructor alone leaves it without a context. Returns
// null with a message in error when the context or Init fails.
std::shared_ptr<GLRenderer> GLRenderer::Create(Engine& engine, const RendererOptions& options,
                                               std::string& error) {
    std::unique_ptr<GLContext> ctx;
    if (options.mode == RendererOptions::Mode::Window)
        ctx = GLContext::CreateWindow(options.title, options.width, options.height, options.vsync, error);
    else
        ctx = GLContext::CreateOffscreen(error);
    if (!ctx) return nullptr;
    auto r = std::make_shared<GLRenderer>(engine, options);
    // The context is handed over before Init runs, so if Init fails, destroying r also frees the
    // GL objects made up to that point.
    r->impl_->context = std::move(ctx);
    if (!r->impl_->Init(r->options_, error)) return nullptr;
    Log::Info(std::string("Renderer: OpenGL ") + (r->impl_->context->hasWindow() ? "window" : "off-screen") +
              " on " + r->impl_->device);
    return r;
}

GLRenderer::GLRenderer(Engine& engine, const RendererOptions& options)
    : RenderSystem(engine, options), impl_(std::make_unique<Impl>()) {}

// Defined here and not in the header, because the unique_ptr can only delete Impl where that type
// is complete.
GLRenderer::~GLRenderer() = default;

// Holds the GL renderer and version strings that Init read, and is empty before that.
const std::string& GLRenderer::deviceDescription() const {
    return impl_->device;
}

void GLRenderer::SetSleepAllowed(bool allowed) {
    if (impl_->context) impl_->context->SetSleepAllowed(allowed);
}

// Blocks until the GPU, or the software rasteriser, has completed the commands given so far.
void GLRenderer::Finish() {
    if (impl_->context && impl_->context->MakeCurrent()) glFinish();
}

// Copies out the last drawn frame, overlay included, as RGBA rows from top to bottom. It returns
// false, leaving the outputs untouched, before the first frame or without a current context. The
// size is that of the main target and does not depend on the render scale.
bool GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& g = *impl_;
    if (!g.ready || !g.main.fbo || !g.context->MakeCurrent()) return false;
    width = g.main.width;
    height = g.main.height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.main.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // OpenGL returns the bottom row first, so the rows are reversed. With a height of 3, output
    // row 0 comes from raw row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // Blending leaves arbitrary alpha in the target. It is made opaque so that a saved picture has
    // no see-through parts.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

namespace {

// Sky colours for a sun height and atmosphere thickness (linear), shared by the sky and reflections.
void SkyColours(float sunH, float thickness, const Color& tint, Vector3& zenith, Vector3& horizon,
                Vector3& ground, const Color& groundColor) {
    // sunH is the height of the direction towards the sun, from -1 to 1. day rises from 0 at -0.22
    // to 1 at 0.3. dusk is strongest at -0.02 and gone once the sun is 0.4 away from that, so both
    // overlap while the sun is low.
    const float day = glm::smoothstep(-0.22f, 0.3f, sunH);
    const float dusk = 1.f - glm::smoothstep(0.f, 0.4f, std::fabs(sunH + 0.02f));
    const float th = std::clamp(thickness, 0.f, 5.f);
    const Vector3 tintL = Linear(tint);
    const Vector3 zDay = Vector3(0.09f, 0.24f, 0.68f) * (0.75f + 0.35f * th);
    const Vector3 hDay = Vector3(0.55f, 0.68f, 0.85f) * (0.85f + 0.2f * th);
    const Vector3 zNight(0.004f, 0.007f, 0.022f), hNight(0.012f, 0.018f, 0.04f);
    const Vector3 hDusk = Vector3(0.9f, 0.42f, 0.18f) * (0.6f + 0.4f * th);
    const Vector3 zDusk(0.12f, 0.14f, 0.32f);
    // The factor 2 partly makes up for the tint being squared: the default tint of 0.5 turns into
    // 0.25 and ends up as 0.5. With a high sun and thickness 1, the blue of the zenith is 0.68 *
    // 1.1 * 0.5 = 0.374.
    zenith = glm::mix(glm::mix(zNight, zDay, day), zDusk, dusk * 0.55f) * tintL * 2.f;
    horizon = glm::mix(glm::mix(hNight, hDay, day), hDusk, dusk * 0.8f) * tintL * 2.f;
    // The ground keeps 5 percent of its colour at night and takes a tenth of the horizon, so the
    // two meet without a hard break in hue.
    ground = Linear(groundColor) * (0.05f + 0.6f * day) + horizon * 0.1f;
}

}  // namespace

// Draws one complete frame. The order matters: frame-wide light and sky values first, then the
// cameras in the given order, then the upscale, the overlay and the copy to the window. GL state
// is global, so a pass that changes culling, blending or depth writes sets it back for the next.
void GLRenderer::RenderFrame(const std::vector<Camera*>& cameras) {
    Impl& g = *impl_;
    if (!g.ready || !g.context->MakeCurrent()) return;
    g.DrainGarbage();

    int w = options_.width, h = options_.height;
    // A window can change size between frames, so its size is asked for each time and passed on to
    // the world. The minimum of 16 keeps the targets valid when the window reports a size of zero.
    if (g.context->hasWindow()) {
        g.context->DrawableSize(w, h);
        w = std::max(w, 16);
        h = std::max(h, 16);
        world_.screenWidth = w;
        world_.screenHeight = h;
    }
    if (!g.EnsureTarget(g.main, w, h)) return;
    const RenderQuality q = quality();
    // The 3D view at the render scale: drawn small, then scaled up under the full-size overlay.
    Target* scene = &g.main;
    // Scales from 0.999 up count as full size and draw straight into main. Below that the smaller
    // target is used: a width of 1920 at 0.75 gives 1440.
    if (q.renderScale < 0.999f) {
        const int sw = std::max(16, static_cast<int>(std::lround(w * q.renderScale)));
        const int sh = std::max(16, static_cast<int>(std::lround(h * q.renderScale)));
        if (g.EnsureTarget(g.scaled, sw, sh)) scene = &g.scaled;
    }

    const RenderSettings& rs = world_.settings;
    // The sun: the settings' one, else the brightest enabled directional light.
    const Light* sun = rs.sun.get();
    // A disabled sun in the settings does not leave the scene without one; the search below then
    // picks a directional light. On equal intensity the first one found stays.
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun)
        for (const Light* l : world_.lights())
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;
    g.frameLights.clear();
    for (const Light* l : world_.lights()) {
        // Directional lights do not belong in this list. Lights without intensity or range cannot
        // add anything, and a range of 0 would also be a divisor of zero in the shader.
        if (l->type == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        // Lights past the 64th are left out in list order, without regard to strength or distance.
        if (static_cast<int>(g.frameLights.size()) >= kMaxFrameLights) break;
        g.frameLights.push_back({l, l->transform().position(), l->range});
    }

    FrameBlock& b = g.block;
    // A light shines along its forward axis, so the direction towards the sun is the opposite.
    // Without a sun the direction points straight down, which gives the night sky with stars.
    const Vector3 sunDir = sun ? -glm::normalize(sun->transform().forward()) : Vector3(0, -1, 0);
    b.sunDir = Vector4(sunDir, sun ? 1.f : 0.f);
    b.sunColor = Vector4(sun ? Linear(sun->color) * sun->intensity : Vector3(0.f), 0);
    b.ambient = Vector4(Linear(rs.ambientLight) * rs.ambientIntensity, 0);
    b.fogColor = Vector4(Linear(rs.fogColor), std::max(rs.fogDensity, 0.f));
    // The shader compares this number with 0.5, 1.5 and 2.5, so the values of fogMode must be 1, 2
    // and 3 for linear, exp and exp2. 0 switches fog off.
    b.fogParams = Vector4(rs.fog ? static_cast<float>(rs.fogMode) : 0.f, rs.fogStartDistance,
                          rs.fogEndDistance, rs.reflectionIntensity);
    const Material* skyMat = rs.skybox.get();
    const float thickness = skyMat ? skyMat->GetFloat("_AtmosphereThickness", 1.f) : 1.f;
    const Color skyTint =
        skyMat ? (skyMat->HasColor("_SkyTint") ? skyMat->GetColor("_SkyTint") : Color(0.5f, 0.5f, 0.5f, 1))
               : Color(0.5f, 0.5f, 0.5f, 1);
    const Color groundColor = skyMat && skyMat->HasColor("_GroundColor") ? skyMat->GetColor("_GroundColor")
                                                                         : Color(0.37f, 0.35f, 0.34f, 1);
    Vector3 zen, hor, gnd;
    SkyColours(sunDir.y, thickness, skyTint, zen, hor, gnd, groundColor);
    b.skyZenith = Vector4(zen, 0);
    b.skyHorizon = Vector4(hor, 0);
    b.skyGround = Vector4(gnd, 0);
    b.skyParams = Vector4(thickness, skyMat ? skyMat->GetFloat("_Exposure", 1.f) : 1.f,
                          skyMat ? skyMat->GetFloat("_SunSize", 0.04f) : 0.04f,
                          static_cast<float>(engine_.time().time));
    for (size_t i = 0; i < g.frameLights.size(); ++i) {
        const Light& l = *g.frameLights[i].light;
        b.lightPosRange[i] = Vector4(g.frameLights[i].position, l.range);
        // spotAngle is the full opening angle, so it is halved. An angle of 60 gives an outer
        // half-angle of 30 degrees (cosine 0.866), and the 0.7 below gives an inner one of 21
        // degrees (0.934); the light fades between the two.
        const float outer = std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * kDeg2Rad;
        b.lightColor[i] = Vector4(Linear(l.color) * l.intensity, std::cos(outer * 0.7f));
        b.lightSpot[i] = Vector4(glm::normalize(l.transform().forward()),
                                 l.type == LightType::Spot ? std::cos(outer) : -2.f);
    }

    glEnable(GL_DEPTH_TEST);
    // Equality must pass: the sky is drawn at exactly the depth of 1 that a clear leaves behind.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    for (Camera* cam : cameras) {
        GLuint fbo = scene->fbo;
        int tw = scene->width, th = scene->height;
        // A camera with a target texture draws at that texture's own size and ignores the render
        // scale. If its framebuffer cannot be made, only this camera is skipped.
        if (cam->targetTexture) {
            if (!g.EnsureRenderTexture(*cam->targetTexture)) continue;
            fbo = cam->targetTexture->glFbo;
            tw = cam->targetTexture->width();
            th = cam->targetTexture->height();
        }
        int vx, vy, vw, vh;
        cam->PixelRect(vx, vy, vw, vh);
        if (!cam->targetTexture && scene != &g.main) {
            // PixelRect is in full-size pixels. The edges are scaled and rounded, not the width,
            // so that neighbouring views still touch. At a scale of 0.5, a view from 0 to 101 ends
            // at 51, and the next one, starting at 101, begins at 51.
            const float kx = static_cast<float>(tw) / static_cast<float>(w);
            const float ky = static_cast<float>(th) / static_cast<float>(h);
            const int x1 = static_cast<int>(std::lround((vx + vw) * kx)), y1 = static_cast<int>(std::lround((vy + vh) * ky));
            vx = static_cast<int>(std::lround(vx * kx));
            vy = static_cast<int>(std::lround(vy * ky));
            vw = x1 - vx;
            vh = y1 - vy;
        }
        const Matrix4 view = cam->worldToCameraMatrix();
        const Matrix4 proj = cam->projectionMatrix();
        const Matrix4 vp = proj * view;
        Cull(*cam, vp, g.visible);
        stats_.visibleRenderers += static_cast<int>(g.visible.size());
        const Vector3 eye = cam->transform().position();

        // Shadow map for the sun, fitted around the near part of this camera's view.
        b.shadowParams = Vector4(0.f);
        // The lower of the light's own setting and the quality level wins, so quality can turn
        // soft shadows into hard ones but never add shadows to a light without them.
        const LightShadows sunShadows =
            sun ? static_cast<LightShadows>(std::min(static_cast<int>(sun->shadows), static_cast<int>(q.shadows)))
                : LightShadows::None;
        if (sunShadows != LightShadows::None && sun->shadowStrength > 0 && g.EnsureShadowMap(q.shadowMapSize)) {
            const Matrix4 inv = glm::inverse(vp);
            // Keeps far strictly beyond near, so the division below cannot be by zero.
            const float n = std::max(cam->nearClipPlane, 1e-3f), f = std::max(cam->farClipPlane, n + 1e-3f);
            const float sd = std::min(q.shadowDistance, f);
            // The share of the near-to-far depth that receives shadows. With near 0.3, far 1000
            // and a distance of 60 it is 59.7 / 999.7, about 0.06. With a projection override the
            // clip planes may not describe the matrix, so the whole view is covered.
            const float t = cam->hasProjectionOverride() ? 1.f : std::clamp((sd - n) / (f - n), 0.f, 1.f);
            Vector3 corners[8];
            int ci = 0;
            for (float x : {-1.f, 1.f})
                for (float y : {-1.f, 1.f}) {
                    // Unprojects a corner ray at the near (-1) and far (1) plane of clip space.
                    // Going the share t along it gives the corner at the shadow distance, because
                    // depth grows linearly along the ray.
                    Vector4 a = inv * Vector4(x, y, -1, 1), c = inv * Vector4(x, y, 1, 1);
                    const Vector3 pa = Vector3(a) / a.w, pc = Vector3(c) / c.w;
                    corners[ci++] = pa;
                    corners[ci++] = pa + (pc - pa) * t;
                }
            // A sphere around the corners is used instead of a tight box: its size does not change
            // when the camera turns. Rounding the radius up hides small numeric changes, so the
            // texel size stays constant and the snapping below works.
            Vector3 centre(0.f);
            for (auto& c : corners) centre += c / 8.f;
            float radius = 0;
            for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
            radius = std::ceil(radius);
            // lookAt breaks down when the up vector is parallel to the view direction, so a nearly
            // vertical sun uses the z axis.
            const Vector3 up = std::fabs(sunDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
            // The extra 150 units let objects between the sun and the sphere cast into it. For a
            // radius of 40 the eye is 190 from the centre, the sphere lies at depths 150 to 230,
            // and the projection below spans 1 to 380.
            Matrix4 lightView = glm::lookAt(centre + sunDir * (radius + 150.f), centre, up);
            // Snap to whole texels so the shadow edges do not crawl as the camera moves.
            const float texel = 2.f * radius / static_cast<float>(g.shadowSize);
            // Moves the light view by less than a texel, so that the world origin falls on a texel
            // multiple. With a radius of 40 and 2048 texels a texel is 0.0390625; an origin at x =
            // 1.0 is 25.6 texels, is rounded to 26 and shifts by 0.015625.
            Vector4 origin = lightView * Vector4(0, 0, 0, 1);
            const Vector2 snapped(std::round(origin.x / texel) * texel, std::round(origin.y / texel) * texel);
            lightView = glm::translate(Matrix4(1.f), Vector3(snapped.x - origin.x, snapped.y - origin.y, 0)) *
                        lightView;
            const Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 1.f, 2.f * radius + 300.f);
            const Matrix4 lightVP = lightProj * lightView;
            // Casters: anything inside the light's box.
            glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
            glViewport(0, 0, g.shadowSize, g.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(g.depth.id);
            // Both sides of a surface cast shadows, so open or single-sided meshes also block the
            // sun.
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth slightly away from the light, so that surfaces do not shadow
            // themselves through rounding. The normal offset in SunShadow helps with the same
            // problem.
            glPolygonOffset(2.f, 4.f);
            Vector4 planes[6];
            // Each clip plane is the last row of the matrix plus or minus another row. glm stores
            // columns, so the matrix is transposed to read its rows as vectors. A point is inside
            // a plane when dot(xyz, point) + w is not negative.
            const glm::mat4 mt = glm::transpose(lightVP);
            planes[0] = mt[3] + mt[0];
            planes[1] = mt[3] - mt[0];
            planes[2] = mt[3] + mt[1];
            planes[3] = mt[3] - mt[1];
            planes[4] = mt[3] + mt[2];
            planes[5] = mt[3] - mt[2];
            for (const Item& it : items()) {
                if (!it.renderer->castShadows) continue;
                bool inside = true;
                for (const Vector4& p : planes) {
                    const Vector3 nn(p);
                    // Picks the corner of the box that lies farthest along the plane's normal. If
                    // even that corner is outside, the entire box is. Boxes near an edge of the
                    // volume may be kept without need, which costs time but loses no shadow.
                    const Vector3 pv(nn.x >= 0 ? it.boundsMax.x : it.boundsMin.x,
                                     nn.y >= 0 ? it.boundsMax.y : it.boundsMin.y,
                                     nn.z >= 0 ? it.boundsMax.z : it.boundsMin.z);
                    if (glm::dot(nn, pv) + p.w < 0) {
                        inside = false;
                        break;
                    }
                }
                if (!inside) continue;
                // One opaque material is enough for the whole mesh to cast, transparent sub-meshes
                // included. A missing material counts as opaque, since the main pass draws it with
                // the default one.
                bool opaque = false;
                for (auto& m : it.renderer->sharedMaterials)
                    if (!m || m->blend() == BlendMode::Opaque) opaque = true;
                if (!opaque && !it.renderer->sharedMaterials.empty()) continue;
                if (!g.EnsureMesh(*it.mesh)) continue;
                g.casters.push_back({it.mesh, it.model});
            }
            // Group by mesh, upload every matrix once, one instanced draw per mesh.
            std::sort(g.casters.begin(), g.casters.end(),
                      [](const Impl::Caster& x, const Impl::Caster& y) { return x.mesh < y.mesh; });
            g.instanceScratch.resize(g.casters.size());
            for (size_t k = 0; k < g.casters.size(); ++k) g.instanceScratch[k] = g.casters[k].model;
            glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceScratch.size() * sizeof(Matrix4)),
                         g.instanceScratch.data(), GL_STREAM_DRAW);
            glUniformMatrix4fv(g.depth.lightMVP, 1, GL_FALSE, glm::value_ptr(lightVP));
            // Walks the sorted list in runs of the same mesh. Comparing pointers gives no
            // meaningful order, but it puts equal meshes next to each other, which is enough here.
            for (size_t start = 0; start < g.casters.size();) {
                Mesh* mesh = g.casters[start].mesh;
                size_t end = start;
                while (end < g.casters.size() && g.casters[end].mesh == mesh) ++end;
                glBindVertexArray(mesh->glVao);
                glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
                for (GLuint c = 0; c < 4; ++c) {
                    glEnableVertexAttribArray(4 + c);
                    // OpenGL 3.3 has no draw call that takes a first instance, so the attribute
                    // pointers are moved to the start of the run. A matrix takes four vec4
                    // attributes, one per column.
                    glVertexAttribPointer(
                        4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                        reinterpret_cast<void*>(start * sizeof(Matrix4) + c * sizeof(Vector4)));
                    // A divisor of 1 advances the matrix once per instance instead of once per
                    // vertex.
                    glVertexAttribDivisor(4 + c, 1);
                }
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()),
                                        GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - start));
                // The enabled flags are stored in the mesh's own vertex array, so they are cleared
                // again and the main pass can set up its own layout.
                for (GLuint c = 0; c < 4; ++c) glDisableVertexAttribArray(4 + c);
                stats_.shadowCasters += static_cast<int>(end - start);
                ++stats_.drawCalls;
                start = end;
            }
            g.casters.clear();
            glDisable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_CULL_FACE);
            // Maps clip space from -1..1 to 0..1, the range of both texture coordinates and stored
            // depth: -1 becomes 0 and 1 becomes 1.
            const Matrix4 bias =
                glm::translate(Matrix4(1.f), Vector3(0.5f)) * glm::scale(Matrix4(1.f), Vector3(0.5f));
            b.shadowMatrix = bias * lightVP;
            // Set only after the map has been drawn, which is what turns shadows on for this
            // camera. The normal offset is one and a half texels in world units, so it shrinks
            // with a finer map.
            b.shadowParams = Vector4(sunShadows == LightShadows::Soft ? 2.f : 1.f,
                                     1.f / static_cast<float>(g.shadowSize),
                                     std::clamp(sun->shadowStrength, 0.f, 1.f), texel * 1.5f);
        }

        b.viewProj = vp;
        b.cameraPos = Vector4(eye, 1.f);
        // Must come after the shadow pass, which fills in the shadow fields. The block is uploaded
        // once for each camera, before any of its draws read it.
        glBindBuffer(GL_UNIFORM_BUFFER, g.frameUbo);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &b);

        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(vx, vy, std::min(vw, tw - vx), std::min(vh, th - vy));
        // glClear ignores the viewport but obeys the scissor, so this keeps one camera from wiping
        // the area of another.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        // The depth mask also applies to glClear; with writes off, the depth would not be cleared.
        glDepthMask(GL_TRUE);
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            const Color c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClearFlags::Skybox) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        // Front faces are clockwise here. invertCulling is for views that mirror the picture,
        // where the winding on screen is reversed.
        glFrontFace(cam->invertCulling ? GL_CCW : GL_CW);

        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadowTex);
        // Unit 0 is made active again, because texture uploads and binds act on the active unit;
        // left on unit 1, they would replace the shadow map.
        glActiveTexture(GL_TEXTURE0);

        // Draw records: one per (object, sub-mesh). Opaque ones are grouped by program, material and
        // mesh into instanced draws, the groups ordered by their nearest member (early depth
        // rejection); transparent ones are drawn one by one from back to front.
        static const std::shared_ptr<Material> fallback = std::make_shared<Material>("Standard", "Default");
        g.records.clear();
        g.instances.clear();
        for (const Visible& v : g.visible) {
            const Item& it = *v.item;
            MeshRenderer& r = *it.renderer;
            Mesh& mesh = *it.mesh;
            if (!g.EnsureMesh(mesh)) continue;
            Impl::Instance inst;
            inst.model = it.model;
            inst.lightCount = 0;
            bool anyLit = false;
            // A mesh without sub-meshes is treated as a single one that spans its whole index
            // list.
            const size_t subCount = mesh.subMeshes.empty() ? 1 : mesh.subMeshes.size();
            for (size_t sub = 0; sub < subCount; ++sub) {
                const Material* mat = nullptr;
                // When there are more sub-meshes than materials the last one is repeated: three
                // sub-meshes with two materials use 0, 1 and 1.
                if (!r.sharedMaterials.empty())
                    mat = r.sharedMaterials[std::min(sub, r.sharedMaterials.size() - 1)].get();
                if (!mat) mat = fallback.get();
                // A prefix test: materials whose shader name starts with Skybox belong to the sky
                // settings and are not drawn on meshes.
                if (mat->shader().rfind("Skybox", 0) == 0) continue;
                const int shadowVariant = r.receiveShadows ? static_cast<int>(b.shadowParams.x) : 0;
                // The order decides: Text goes first whatever its lighting, then lit materials,
                // and only among the unlit ones does additive blending choose a program.
                const Program* prog = mat->shader() == "Text" ? &g.text
                                      : mat->lit()            ? &g.lit[std::clamp(shadowVariant, 0, 2)]
                                      : mat->blend() == BlendMode::Additive ? &g.additive
                                                                            : &g.unlit;
                anyLit = anyLit || mat->lit();
                // The instance is pushed after this loop, so the current size is the index it will
                // get.
                g.records.push_back({prog, mat, &mesh, static_cast<uint32_t>(sub),
                                     mat->blend() != BlendMode::Opaque, v.distance,
                                     static_cast<uint32_t>(g.instances.size())});
            }
            if (anyLit) {
                // The strongest point/spot lights reaching this object.
                float score[kMaxObjectLights] = {0};
                for (size_t li = 0; li < g.frameLights.size(); ++li) {
                    const FrameLight& fl = g.frameLights[li];
                    // The light's mask has one bit per layer. The & 31 keeps the shift within the
                    // 32 bits of an int.
                    if (!(fl.light->cullingMask & (1 << (it.layer & 31)))) continue;
                    // Measures from the light to the nearest point of the object's box. A light
                    // inside the box has distance 0 and gets its full score.
                    const Vector3 closest = glm::clamp(fl.position, it.boundsMin, it.boundsMax);
                    const float d = glm::length(closest - fl.position);
                    if (d >= fl.range) continue;
                    // Falls linearly to 0 at the range: intensity 2 at half the range scores 1. It
                    // only ranks the lights; the shader computes its own falloff.
                    const float sc = fl.light->intensity * (1.f - d / fl.range);
                    int slot = inst.lightCount;
                    // The first eight lights take free slots. After that a light replaces the
                    // weakest one kept, and only if it is strictly stronger, so the result does
                    // not depend on a light being early in the list.
                    if (inst.lightCount < kMaxObjectLights)
                        ++inst.lightCount;
                    else {
                        slot = 0;
                        for (int k = 1; k < kMaxObjectLights; ++k)
                            if (score[k] < score[slot]) slot = k;
                        if (score[slot] >= sc) continue;
                    }
                    score[slot] = sc;
                    inst.lights[slot] = static_cast<int32_t>(li);
                }
            }
            g.instances.push_back(inst);
        }
        // Opaque: sort by (program, material, mesh, sub-mesh, distance), then order the groups.
        g.opaque.clear();
        g.transparentRecs.clear();
        for (const auto& rec : g.records) (rec.transparent ? g.transparentRecs : g.opaque).push_back(rec);
        // Puts records that can share one draw next to each other, the nearest first within a run.
        // The pointer comparisons serve only to group.
        std::sort(g.opaque.begin(), g.opaque.end(), [](const Impl::Record& x, const Impl::Record& y) {
            if (x.prog != y.prog) return x.prog < y.prog;
            if (x.mat != y.mat) return x.mat < y.mat;
            if (x.mesh != y.mesh) return x.mesh < y.mesh;
            if (x.sub != y.sub) return x.sub < y.sub;
            return x.distance < y.distance;
        });
        g.groups.clear();
        for (size_t i = 0; i < g.opaque.size();) {
            size_t j = i + 1;
            while (j < g.opaque.size() && g.opaque[j].prog == g.opaque[i].prog &&
                   g.opaque[j].mat == g.opaque[i].mat && g.opaque[j].mesh == g.opaque[i].mesh &&
                   g.opaque[j].sub == g.opaque[i].sub)
                ++j;
            // The run is sorted by distance, so its first record gives the nearest distance of the
            // group.
            g.groups.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j), g.opaque[i].distance});
            i = j;
        }
        std::sort(g.groups.begin(), g.groups.end(),
                  [](const Impl::Group& x, const Impl::Group& y) { return x.nearest < y.nearest; });
        // Blending over what is already there gives the right picture only when farther surfaces
        // are drawn first.
        std::sort(g.transparentRecs.begin(), g.transparentRecs.end(),
                  [](const Impl::Record& x, const Impl::Record& y) { return x.distance > y.distance; });
        // Instance data in drawing order: opaque groups, then transparent records.
        g.ordered.clear();
        for (const auto& grp : g.groups)
            for (uint32_t k = grp.begin; k < grp.end; ++k)
                g.ordered.push_back(g.instances[g.opaque[k].instance]);
        // Transparent record k finds its instance data at this offset plus k.
        const size_t transparentBase = g.ordered.size();
        for (const auto& rec : g.transparentRecs) g.ordered.push_back(g.instances[rec.instance]);
        glBindBuffer(GL_ARRAY_BUFFER, g.drawInstanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.ordered.size() * sizeof(Impl::Instance)),
                     g.ordered.data(), GL_STREAM_DRAW);

        const Program* current = nullptr;
        // Draws count instances starting at firstInstance in ordered, with the material and
        // sub-mesh of rec. The caller sets the depth mask; this sets blending and culling from the
        // material, and turns culling on again at the end.
        auto drawRun = [&](const Impl::Record& rec, size_t firstInstance, size_t count) {
            const Material* mat = rec.mat;
            const Program& p = *rec.prog;
            if (current != &p) {
                glUseProgram(p.id);
                current = &p;
            }
            // Paint materials carry their colour in "_MaskColor", which tints the base colour.
            Color col = mat->color();
            if (mat->HasColor("_MaskColor")) {
                const Color mask = mat->GetColor("_MaskColor");
                col = Color(col.r * mask.r, col.g * mask.g, col.b * mask.b, col.a);
            }
            const Vector3 lc = Linear(col);
            // Only the colour is squared. Alpha is a coverage and stays as authored.
            glUniform4f(p.color, lc.x, lc.y, lc.z, col.a);
            // Emission may be brighter than 1 (HDR); only its colour is gamma-decoded.
            const Color em = mat->GetColor("_EmissionColor");
            // Brings the brightest channel down to 1, decodes, and scales up again, so the
            // brightness is not squared. (4, 2, 0) becomes (1, 0.5, 0), then (1, 0.25, 0), and
            // ends as (4, 1, 0). Emission not above 1 is simply squared.
            const float emScale = std::max({em.r, em.g, em.b, 1.f});
            const Vector3 el = Linear(Color(Vector3(em) / emScale, 1.f)) * emScale;
            glUniform4f(p.emission, el.x, el.y, el.z, 0);
            if (p.surface >= 0)
                glUniform4f(p.surface, mat->GetFloat("_Glossiness", 0.3f), mat->GetFloat("_Metallic", 0.f),
                            1.f, mat->lit() ? 1.f : 0.f);
            const Vector2 off = mat->mainTextureOffset(), sc = mat->GetTextureScale("_MainTex");
            glUniform4f(p.mainTexST, sc.x, sc.y, off.x, off.y);
            // The unit is selected before TextureHandle runs, since an upload binds to the active
            // unit. The main texture comes last so that unit 0 stays active afterwards.
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, g.TextureHandle(mat->GetTexture("_EmissionMap").get()));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.TextureHandle(mat->mainTexture().get()));
            const bool twoSided = mat->shader() == "Text" || mat->GetFloat("_Cull", 2.f) == 0.f;
            if (twoSided) glDisable(GL_CULL_FACE);
            switch (mat->blend()) {
                case BlendMode::Opaque:
                    glDisable(GL_BLEND);
                    break;
                case BlendMode::Alpha:
                    glEnable(GL_BLEND);
                    // The alpha channel has its own factors, so the target's alpha builds up as
                    // coverage; with the colour factors the source alpha would be multiplied by
                    // itself.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendMode::Additive:
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                    break;
            }
            Mesh& mesh = *rec.mesh;
            glBindVertexArray(mesh.glVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.drawInstanceVbo);
            const size_t base = firstInstance * sizeof(Impl::Instance);
            for (GLuint c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(4 + c);
                glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Impl::Instance),
                                      reinterpret_cast<void*>(base + c * sizeof(Vector4)));
                glVertexAttribDivisor(4 + c, 1);
            }
            for (GLuint c = 0; c < 2; ++c) {
                glEnableVertexAttribArray(8 + c);
                glVertexAttribIPointer(
                    8 + c, 4, GL_INT, sizeof(Impl::Instance),
                    reinterpret_cast<void*>(base + offsetof(Impl::Instance, lights) + c * 16));
                glVertexAttribDivisor(8 + c, 1);
            }
            glEnableVertexAttribArray(10);
            glVertexAttribIPointer(10, 1, GL_INT, sizeof(Impl::Instance),
                                   reinterpret_cast<void*>(base + offsetof(Impl::Instance, lightCount)));
            glVertexAttribDivisor(10, 1);
            GLsizei indexCount = static_cast<GLsizei>(mesh.indices.size());
            size_t first = 0;
            if (!mesh.subMeshes.empty()) {
                indexCount = static_cast<GLsizei>(mesh.subMeshes[rec.sub].indexCount);
                first = mesh.subMeshes[rec.sub].firstIndex;
            }
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(first * sizeof(uint32_t)),
                                    static_cast<GLsizei>(count));
            // The shadow pass uses locations 4 to 7 of the same vertex arrays with another buffer
            // and stride, so nothing stays enabled.
            for (GLuint c = 4; c <= 10; ++c) glDisableVertexAttribArray(c);
            ++stats_.drawCalls;
            if (twoSided) glEnable(GL_CULL_FACE);
        };
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Advances by the size of each group, in the order in which ordered was filled, so a
        // group's first instance is always at cursor.
        size_t cursor = 0;
        for (const auto& grp : g.groups) {
            drawRun(g.opaque[grp.begin], cursor, grp.end - grp.begin);
            cursor += grp.end - grp.begin;
        }
        // The sky comes after the opaque meshes, so that only pixels they left free are shaded,
        // and before the transparent ones, which have to blend over it.
        if (cam->clearFlags == CameraClearFlags::Skybox) {
            glDisable(GL_BLEND);
            glDepthMask(GL_FALSE);
            // Matches the shader, where the star brightness is zero for a sun height of -0.05 or
            // more, so switching programs at this height is not visible.
            const bool stars = sunDir.y < -0.05f;
            const Program& skyProg = stars ? g.skyNight : g.sky;
            glUseProgram(skyProg.id);
            const Matrix4 inv = glm::inverse(vp);
            glUniformMatrix4fv(skyProg.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
            const Vector3 tintBoost(1.f);
            glUniform4f(skyProg.skyTint, tintBoost.x, tintBoost.y, tintBoost.z, 1);
            glBindVertexArray(g.skyVao);
            // The screen triangle is counter-clockwise, which is a back face under the usual
            // setting and would be culled.
            glDisable(GL_CULL_FACE);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glEnable(GL_CULL_FACE);
            ++stats_.drawCalls;
            glDepthMask(GL_TRUE);
        }
        // Transparent surfaces are still hidden by opaque ones but write no depth, so they do not
        // cut holes into each other.
        glDepthMask(GL_FALSE);
        // The sky pass bound its own program, so the remembered one no longer holds and the next
        // drawRun must bind again.
        current = nullptr;
        for (size_t k = 0; k < g.transparentRecs.size(); ++k)
            drawRun(g.transparentRecs[k], transparentBase + k, 1);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Undoes invertCulling for whatever is drawn next.
        glFrontFace(GL_CW);
    }
    // Nothing would draw into the target without a camera, so it is cleared to black; otherwise
    // the last frame would stay under the overlay.
    if (cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.main.fbo);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (scene != &g.main) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.main.fbo);
        // Stretches the small picture over the full target with linear filtering. Only colour is
        // copied, since the overlay does not use depth.
        glBlitFramebuffer(0, 0, scene->width, scene->height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, g.main.fbo);
    }

    // The 2D overlay, in order, with alpha blending and clip rectangles.
    const auto& quads = world_.overlay().quads();
    stats_.overlayQuads = static_cast<int>(quads.size());
    if (!quads.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.main.fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(g.overlay.id);
        glUniform2f(g.overlay.screen, static_cast<float>(w), static_cast<float>(h));
        auto& vtx = g.overlayScratch;
        vtx.clear();
        // 4 corners of 8 floats make 32 floats per quad.
        vtx.reserve(quads.size() * 32);
        for (const Quad2D& q : quads) {
            Vector2 c[4] = {{q.min.x, q.min.y}, {q.max.x, q.min.y}, {q.max.x, q.max.y}, {q.min.x, q.max.y}};
            // Turns the corners around the quad's pivot. As y points down, a positive angle turns
            // clockwise on the screen: the offset (1, 0) becomes (0, 1) at 90 degrees.
            if (q.rotationDegrees != 0) {
                const float a = q.rotationDegrees * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
                for (auto& p : c) {
                    const Vector2 d = p - q.pivot;
                    p = q.pivot + Vector2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
                }
            }
            // Listed in the same corner order as c: uv.xy belongs to the min corner and uv.zw to
            // the max corner.
            const Vector2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
            for (int k = 0; k < 4; ++k)
                vtx.insert(vtx.end(),
                           {c[k].x, c[k].y, uv[k].x, uv[k].y, q.color.r, q.color.g, q.color.b, q.color.a});
        }
        glBindVertexArray(g.overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vtx.size() * sizeof(float)), vtx.data(),
                     GL_STREAM_DRAW);
        // The index pattern depends only on the quad's number, so it is rebuilt only when more
        // quads arrive than it covers. Quad 1 uses vertices 4, 5, 6 and 4, 6, 7. Starting at 256
        // avoids rebuilding it for small increases.
        if (g.overlayCapacity < quads.size()) {
            g.overlayCapacity = std::max<size_t>(quads.size(), 256);
            std::vector<uint32_t> idx;
            idx.reserve(g.overlayCapacity * 6);
            for (uint32_t i = 0; i < g.overlayCapacity; ++i)
                idx.insert(idx.end(), {i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3});
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                         idx.data(), GL_STATIC_DRAW);
        }
        size_t start = 0;
        while (start < quads.size()) {
            const Quad2D& q0 = quads[start];
            size_t end = start + 1;
            // Joins only neighbouring quads with the same texture and clip, since sorting them
            // would change which one lies on top.
            while (end < quads.size() && quads[end].texture == q0.texture &&
                   quads[end].hasClip == q0.hasClip &&
                   (!q0.hasClip || (quads[end].clipMin == q0.clipMin && quads[end].clipMax == q0.clipMax)))
                ++end;
            if (q0.hasClip) {
                glEnable(GL_SCISSOR_TEST);
                const int x0 = static_cast<int>(std::floor(q0.clipMin.x)),
                          x1 = static_cast<int>(std::ceil(q0.clipMax.x));
                const int y0 = static_cast<int>(std::floor(q0.clipMin.y)),
                          y1 = static_cast<int>(std::ceil(q0.clipMax.y));
                // The scissor origin is at the bottom left, so the clip's lower edge is counted
                // from the height: with h = 600, a clip from y 100 to 150 starts at 450 and is 50
                // high. Inverted clips give size 0 and draw nothing, as a negative size is a GL
                // error.
                glScissor(x0, h - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, g.TextureHandle(q0.texture.get()));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
            ++stats_.drawCalls;
            start = end;
        }
        // The scissor would also crop the copy to the window below and the clears of the next
        // frame.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);

    if (g.context->hasWindow()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.main.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and window have the same size, so nearest filtering copies the pixels exactly.
        // Drawing into main first is what lets ReadPixels work the same with and without a window.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.context->Swap();
    } else {
        // Without a swap nothing else would push the queued commands out. This starts them but
        // does not wait; Finish does.
        glFlush();
    }
}

}  // namespace engine::render
