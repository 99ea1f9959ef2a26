/*
 * Turns the screen's pixel size into a centred, normalised viewport of the target aspect and, when
 * Start runs, sets it on the sibling camera; a later screen change needs another Apply call.
 */
#include "game/util/CameraAutoFit.h"

#include "engine/base/Log.h"
#include "engine/base/Screen.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

ZD_REGISTER_TYPE(ZDGameplay::CameraAutoFit);

namespace ZDGameplay {

eng::Rect CameraAutoFit::ViewportFor(int width, int height) {
    if (width <= 0 || height <= 0) return eng::Rect(0, 0, 1, 1);
    // Example: 1080 x 2400 gives 0.45 / 0.561 = 0.80, so height 0.80 and y 0.10.
    const float a = (static_cast<float>(width) / static_cast<float>(height)) / TARGET_ASPECT;
    if (a < 1.0f) return eng::Rect(0.0f, (1.0f - a) / 2.0f, 1.0f, a);
    return eng::Rect((1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f);
}

void CameraAutoFit::Apply() {
    eng::Camera* camera = GetComponent<eng::Camera>();
    if (!camera) {
        eng::Log::Warning("CameraAutoFit: '" + GetGameObject()->Name() + "' has no camera");
        return;
    }
    camera->SetRect(ViewportFor(eng::Screen::Width(), eng::Screen::Height()));
}

void CameraAutoFit::Start() {
    Apply();
}

}  // namespace ZDGameplay
