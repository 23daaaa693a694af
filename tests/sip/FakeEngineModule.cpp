// An engine library for the loader's tests: its engine writes down what it is asked, and callOperator() reads the
// list back. Built for the current module version, or for another one (FAKE_MODULE_VERSION).
#include <cstdlib>
#include <mutex>
#include <string>

#include "sip/EngineModule.h"

namespace {

class WritingEngine : public sip::CallEngine {
public:
    void setCode(char* code) override { take("setCode", code); }
    void setPassWord(char* password) override { take("setPassWord", password); }
    void setSipSever(char* address) override { take("setSipSever", address); }
    void setPort_(char* port) override { take("setPort_", port); }
    void setPort(int port) override { note("setPort " + std::to_string(port)); }
    void warmUp() override { note("warmUp"); }
    void registerOnServer() override {
        registered_ = true;
        note("registerOnServer");
    }
    void registerAccountWithState(int state) override { note("registerAccountWithState " + std::to_string(state)); }
    bool deleteSip() override {
        note("deleteSip");
        return true;
    }
    void destory() override { note("destory"); }
    bool registe() const override { return registered_; }
    bool lost() const override { return false; }
    void setLost(bool) override {}
    bool callOutWithNumber(const std::string& number) override {
        note("callOutWithNumber " + number);
        return true;
    }
    void acceptWithCallId(int) override {}
    void hangupCall() override { note("hangupCall"); }
    void mutethecall() override {}
    void unmutethecall() override {}
    std::string callOperator() const override {
        std::lock_guard lock(mutex_);
        return notes_;
    }
    bool startRecording(const std::string&) override { return false; }
    void stopRecording() override {}
    void setIncomingCallPresenter(std::function<void(int, const std::string&)> presenter) override {
        // Shows a call at once, so the test sees which presenter arrived.
        if (presenter) presenter(7, "1001");
    }

private:
    // The tests hand texts of text::cStringFromNSString that are not empty: the engine frees them.
    void take(const std::string& what, char* text) {
        note(what + " " + (text ? text : ""));
        std::free(text);
    }
    // The warm-up notes from a thread of its own.
    void note(const std::string& what) {
        std::lock_guard lock(mutex_);
        notes_ += (notes_.empty() ? "" : "; ") + what;
    }

    mutable std::mutex mutex_;
    std::string notes_;
    bool registered_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const sip::EngineModule* kelang_sip_engine_module(int version) {
    if (version != FAKE_MODULE_VERSION) return nullptr;
    static WritingEngine engine;
    static const sip::EngineModule module{&engine,
                                          [](const std::filesystem::path& file, platform::AudioPlayer::StreamEvents,
                                             std::string* error) -> std::unique_ptr<platform::AudioPlayer::Stream> {
                                              *error = "fake playback of " + file.filename().string();
                                              return nullptr;
                                          }};
    return &module;
}
