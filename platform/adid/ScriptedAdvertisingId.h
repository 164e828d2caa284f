#pragma once
// An advertising identifier for tests that answers as told: at once (inside the request), late
// (after some seconds of engine time, on the main thread), never, or not at all (the request is
// refused). It publishes itself as the engine's AdvertisingId while it lives.
#include "engine/core/Engine.h"
#include "platform/adid/AdvertisingId.h"

#include <optional>
#include <string>

namespace platform {

struct ScriptedAdvertisingIdAnswer {
    std::string advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    bool trackingEnabled = true;
    std::optional<std::string> error = std::string(); // the platform's "no error"
};

class ScriptedAdvertisingId final : public AdvertisingId, public engine::System {
public:
    enum class Mode { AtOnce, Late, Never, Refuse };
    using Answer = ScriptedAdvertisingIdAnswer;

    ScriptedAdvertisingId(engine::Engine& engine, Mode mode, Answer answer = {},
                          float delaySeconds = 0)
        : _engine(engine), _mode(mode), _answer(std::move(answer)), _delay(delaySeconds) {
        _engine.SetService<AdvertisingId>(this);
        _engine.AddSystem(this);
    }
    ~ScriptedAdvertisingId() override {
        _engine.RemoveSystem(this);
        if (_engine.Service<AdvertisingId>() == this) _engine.SetService<AdvertisingId>(nullptr);
    }
    ScriptedAdvertisingId(const ScriptedAdvertisingId&) = delete;
    ScriptedAdvertisingId& operator=(const ScriptedAdvertisingId&) = delete;

    bool RequestAdvertisingIdentifier(Callback callback) override {
        ++_requests;
        if (_mode == Mode::Refuse) return false;
        _pending = std::move(callback);
        _due = _engine.RunningTime() + _delay;
        if (_mode == Mode::AtOnce) Deliver();
        return true;
    }

    /// Answers a request still held (late or never) now.
    void Deliver() {
        if (!_pending) return;
        Callback callback = std::move(_pending);
        _pending = nullptr;
        callback(_answer.advertisingId, _answer.trackingEnabled, _answer.error);
    }
    void LateFrame() override {
        if (_mode == Mode::Late && _pending && _engine.RunningTime() >= _due) Deliver();
    }

    int Requests() const { return _requests; }
    bool Pending() const { return static_cast<bool>(_pending); }

private:
    engine::Engine& _engine;
    Mode _mode;
    Answer _answer;
    float _delay;
    Callback _pending;
    double _due = 0;
    int _requests = 0;
};

} // namespace platform
