#include "game/scene/ScreenScaling.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/display/ScreenResolution.h"
#include "game/display/WorldCameraFit.h"

namespace screen {

void BuildScreenScaling(engine::Engine& e, engine::Object* content,
                        const std::vector<engine::Object*>& backgrounds, engine::Camera* camera) {
    engine::Object* o = e.CreateObject("ScreenScaling");
    auto* ui = o->AddComponent<ScreenResolution>();
    ui->RealTimeScale = true; // a window may be resized while playing
    ui->ScaleNarrowing = true;
    ui->Screens.emplace_back(content);

    auto* cover = o->AddComponent<ScreenResolution>();
    cover->RealTimeScale = true;
    cover->ScaleWidening = true;
    cover->MaxWidening = 5.0f; // beyond 21:9 landscape the sides show the clear colour
    for (engine::Object* b : backgrounds)
        cover->Screens.emplace_back(b);

    auto* fit = o->AddComponent<WorldCameraFit>();
    fit->Camera = camera;
    fit->Content = content;
    // The camera as built shows the design's height: keep that many design pixels to a unit.
    if (camera) fit->DesignPixelsPerUnit = kDesign.y / (2 * camera->orthographicSize);
}

} // namespace screen
