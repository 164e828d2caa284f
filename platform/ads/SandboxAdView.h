#pragma once
// What the sandbox network puts on the screen: the full-screen test ad with its close button
// and the banner strip, on a canvas in screen pixels above every other canvas.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Canvas;
class Object;
class Text;
class UiImage;
class Button;
} // namespace engine

namespace platform::ads {

class SandboxAdNetwork;

class SandboxAdView : public engine::Component {
public:
    /// Builds the view's elements on its object, which must carry a Canvas.
    void Build(SandboxAdNetwork& network);
    /// The network is gone: the view shows nothing from now on.
    void Detach() { _network = nullptr; }
    /// Events are raised before the game's components run in the frame.
    int ExecutionOrder() const override { return -1'000'000; }

protected:
    void OnFrame() override;

private:
    void Layout(float w, float h);

    SandboxAdNetwork* _network = nullptr;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Object> _full, _banner;
    engine::Ref<engine::UiImage> _shade, _card, _badge, _strip, _stripBadge, _closeFace;
    engine::Ref<engine::Text> _badgeText, _headline, _detail, _closeText, _stripBadgeText,
        _stripText;
    engine::Ref<engine::Button> _close;
};

} // namespace platform::ads
