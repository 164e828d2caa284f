#include "game/scene/AppScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "game/app/CrossPromo.h"
#include "game/app/MainGame.h"
#include "game/app/MyApp.h"
#include "game/scene/GameSprites.h"
#include "game/scene/UiKit.h"

using namespace engine;

namespace {

Template MainGameTemplate() {
    return {"MainGame", [](Engine& e) {
                Object* o = e.CreateObject("MainGame");
                o->AddComponent<Torvane::GameLayer::MainGame>();
                return o;
            }};
}

} // namespace

void BuildLoadingScreen(Engine& e, const GameSprites& s) {
    Object* loading = e.CreateObject("CanvasLoading");
    auto* canvas = loading->AddComponent<Canvas>();
    canvas->sortingOrder = 1000; // over every window, and it takes the presses meanwhile
    ui::Image(e, loading, "Background", s.Get("menu_background"), {0, 0}, {1080, 1920})
        ->raycastTarget = true;
    ui::Image(e, loading, "Logo", s.Get("title"), {0, 200}, {900, 360});

    Object* cameraObject = e.CreateObject("CameraLoading");
    cameraObject->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = false; // it stands beside the loading canvas; the board keeps the main one
}

Torvane::Main::App::MyApp* BuildApplication(Engine& e, const GameSprites& s) {
    // Shown by the application object when it is created; off until then. It may be up already,
    // drawn before the rest of the scene while the art was still being made.
    if (!e.FindObject("CanvasLoading")) BuildLoadingScreen(e, s);
    Object* loading = e.FindObject("CanvasLoading");
    Object* cameraObject = e.FindObject("CameraLoading");
    loading->SetActive(false);
    cameraObject->SetActive(false);
    auto* canvas = loading->GetComponent<Canvas>();
    auto* camera = cameraObject->GetComponent<Camera>();

    auto* app = e.CreateObject("MyApp")->AddComponent<Torvane::Main::App::MyApp>();
    app->_canvasLoading = canvas;
    app->_cameraLoading = camera;
    app->_mainGamePrefab = MainGameTemplate();
    return app;
}

void BuildShareButtons(Engine& e, const GameSprites& s, Torvane::Main::App::MyApp& app,
                       Object* window) {
    using Torvane::Main::App::MyApp;
    ui::IconButton(e, s, window, "Share", "icon_share", {-340, 365}, 96,
                   ui::Call(&app, [](MyApp& a) { a.ShowAndroidShare(); }));
    ui::IconButton(e, s, window, "Rate", "icon_rate", {340, 365}, 96,
                   ui::Call(&app, [](MyApp& a) { a.ShowRate(); }));

    // Over the windows, under the loading screen; it takes no presses.
    Object* notice = e.CreateObject("ShareNotice");
    notice->AddComponent<Canvas>()->sortingOrder = 900;
    ui::Image(e, notice, "Panel", s.Get("button"), {0, -760}, {980, 150}, ui::kShade);
    ui::Label(e, notice, "Text", "Share/Copied", {0, -760}, {920, 130}, 48);
    notice->SetActive(false);
    app._shareNotice = notice;
}

void BuildLinkNotice(Engine& e, const GameSprites& s, Torvane::Main::App::MyApp& app) {
    // As the share notice looks, at the top of the screen where no window has a button.
    Object* notice = e.CreateObject("LinkNotice");
    notice->AddComponent<Canvas>()->sortingOrder = 900;
    ui::Image(e, notice, "Panel", s.Get("button"), {0, 850}, {980, 150}, ui::kShade);
    ui::Label(e, notice, "Text", "Link/Failed", {0, 850}, {920, 130}, 48);
    notice->SetActive(false);
    app._linkNotice = notice;
}

void BuildCrossPromo(Engine& e, const GameSprites& s, Object* mainMenu) {
    auto* promo = mainMenu->AddComponent<CrossPromo>();
    engine::Button* button =
        ui::TextButton(e, s, mainMenu, "CrossPromo", "Menu/CrossPromo", {0, -690}, {560, 130},
                       ui::Call(promo, [](CrossPromo& p) { p.AdsPelmar(); }), ui::kAccent);
    promo->pelmarButton = &button->Owner();
    button->Owner().SetActive(false);
}
