#pragma once
// A bridge for tests that acts like a phone's: it hands out handles, knows the Intent class's
// static fields and the player's activity, keeps every call as a line, and can be told to fail
// at the n-th operation (releases never fail). It makes itself current while it lives.
#include "platform/android/AndroidBridge.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class RecordingAndroidBridge : public AndroidBridge {
public:
    RecordingAndroidBridge() : _previous(Current()) { SetCurrent(this); }
    ~RecordingAndroidBridge() override {
        if (Current() == this) SetCurrent(_previous);
    }
    RecordingAndroidBridge(const RecordingAndroidBridge&) = delete;
    RecordingAndroidBridge& operator=(const RecordingAndroidBridge&) = delete;

    /// The n-th operation (from 1; releases not counted) throws; 0: none does.
    int failAt = 0;

    JavaHandle GetClass(std::string_view className) override {
        Step("GetClass " + std::string(className));
        return Make("class " + std::string(className));
    }
    JavaHandle NewObject(std::string_view className, const std::vector<JavaArg>& args) override {
        Step("NewObject " + std::string(className) + Args(args));
        return Make("object " + std::string(className));
    }
    std::string GetStaticString(JavaHandle javaClass, std::string_view field) override {
        Step("GetStaticString " + Name(javaClass) + "." + std::string(field));
        static const std::map<std::string, std::string, std::less<>> fields = {
            {"ACTION_SEND", "android.intent.action.SEND"},
            {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
            {"EXTRA_TEXT", "android.intent.extra.TEXT"}};
        const auto it = fields.find(field);
        if (it == fields.end()) throw AndroidBridgeError("no static field " + std::string(field));
        return it->second;
    }
    JavaHandle GetStaticObject(JavaHandle javaClass, std::string_view field) override {
        Step("GetStaticObject " + Name(javaClass) + "." + std::string(field));
        return Make("activity");
    }
    JavaHandle Call(JavaHandle object, std::string_view method,
                    const std::vector<JavaArg>& args) override {
        Step("Call " + Name(object) + "." + std::string(method) + Args(args));
        return Make("answer of " + std::string(method)); // the builder methods answer the intent
    }
    void CallVoid(JavaHandle object, std::string_view method,
                  const std::vector<JavaArg>& args) override {
        Step("CallVoid " + Name(object) + "." + std::string(method) + Args(args));
    }
    JavaHandle CallStatic(JavaHandle javaClass, std::string_view method,
                          const std::vector<JavaArg>& args) override {
        Step("CallStatic " + Name(javaClass) + "." + std::string(method) + Args(args));
        return Make("chooser");
    }
    void Release(JavaHandle handle) override {
        const auto it = _live.find(handle);
        calls.push_back("Release " + (it == _live.end() ? "unknown handle" : it->second));
        if (it != _live.end()) _live.erase(it);
    }

    /// Every call in order, with names in place of handles.
    std::vector<std::string> calls;
    /// Handles obtained and not yet released, by what they are.
    std::vector<std::string> Live() const {
        std::vector<std::string> out;
        for (const auto& [handle, name] : _live)
            out.push_back(name);
        return out;
    }
    int Operations() const { return _operations; }

private:
    void Step(std::string line) {
        calls.push_back(std::move(line));
        if (++_operations == failAt) {
            calls.back() += " !failed";
            throw AndroidBridgeError("bridge failure at: " + calls.back());
        }
    }
    JavaHandle Make(std::string name) {
        _live[++_next] = std::move(name);
        return _next;
    }
    std::string Name(JavaHandle h) const {
        const auto it = _live.find(h);
        return it == _live.end() ? "<released or unknown>" : it->second;
    }
    std::string Args(const std::vector<JavaArg>& args) const {
        std::string out = "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) out += ", ";
            if (const auto* text = std::get_if<std::string>(&args[i]))
                out += "\"" + *text + "\"";
            else
                out += Name(std::get<JavaHandle>(args[i]));
        }
        return out + ")";
    }

    AndroidBridge* _previous;
    std::map<JavaHandle, std::string> _live;
    JavaHandle _next = 0;
    int _operations = 0;
};

} // namespace platform
