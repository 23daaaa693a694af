#pragma once
// A call engine that only notes the numbers it is asked to call, and whether the main thread asked.

#include <mutex>
#include <string>
#include <vector>

#include "calls/CallEngine.h"
#include "platform/Dispatch.h"

class FakeCallEngine : public calls::CallEngine {
public:
    struct Call {
        std::string number;
        bool onMainThread;
    };

    void callOutWithNumber(const std::string& number) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(Call{number, dispatch::is_main_thread()});
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void acceptWithCallId(int) override {}
    void hangupCall() override {}
    void mutethecall() override {}
    void unmutethecall() override {}
    std::string callOperator() override { return {}; }
    bool startRecording(const std::string&) override { return false; }
    void stopRecording() override {}
    void setIncomingCallPresenter(std::function<void(int, const std::string&)>) override {}

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};
