// Link-time double of PJSipManager: see SipRecorder.h.
#include <mutex>

#include "common/CString.h"
#include "platform/Dispatch.h"
#include "sip/PJSipManager.h"
#include "support/doubles/SipRecorder.h"

namespace {

// gMutex guards gCalls, gRegiste and gLost. All three are file-wide, so they are shared by every
// use of PJSipManager in the program and survive between tests until sipdouble::reset.
std::mutex gMutex;
std::vector<sipdouble::Call> gCalls;
bool gRegiste = false;
bool gLost = false;

void record(std::string what) {
    std::lock_guard lock(gMutex);
    // The queue label lets tests check which queue each operation ran on.
    gCalls.push_back({std::move(what), dispatch::current_queue_label()});
}

void recordText(const char* name, char* text) {
    record(std::string(name) + " " + (text ? text : "(null)"));
    // Frees the text after recording it; a null text is recorded as "(null)".
    text::freeCString(text);
}

}  // namespace

namespace sipdouble {

std::vector<Call> calls() {
    std::lock_guard lock(gMutex);
    return gCalls;
}

void reset() {
    std::lock_guard lock(gMutex);
    gCalls.clear();
    gRegiste = gLost = false;
}

void setRegiste(bool registe) {
    std::lock_guard lock(gMutex);
    gRegiste = registe;
}

void setLostFlag(bool lost) {
    std::lock_guard lock(gMutex);
    gLost = lost;
}

bool lostFlag() {
    std::lock_guard lock(gMutex);
    return gLost;
}

}  // namespace sipdouble

// Empty: the double keeps its state in the globals above.
struct PJSipManager::Impl {};

PJSipManager::PJSipManager() = default;
PJSipManager::~PJSipManager() = default;

PJSipManager& PJSipManager::shareManager() {
    // Built once on first use; every caller gets the same object.
    static PJSipManager manager;
    return manager;
}

void PJSipManager::setCode(char* code) {
    recordText("setCode", code);
}
void PJSipManager::setPassWord(char* password) {
    recordText("setPassWord", password);
}
void PJSipManager::setSipSever(char* address) {
    recordText("setSipSever", address);
}
void PJSipManager::setPort_(char* port) {
    recordText("setPort_", port);
}
void PJSipManager::setPort(int port) {
    record("setPort " + std::to_string(port));
}
void PJSipManager::registerOnServer() {
    record("registerOnServer");
}
void PJSipManager::registerAccountWithState(int state) {
    record("registerAccountWithState " + std::to_string(state));
}
bool PJSipManager::deleteSip() {
    record("deleteSip");
    return true;
}
void PJSipManager::destory() {
    record("destory");
}
// Unlike the other call operations, which do nothing, dialling is recorded.
void PJSipManager::callOutWithNumber(const std::string& number) {
    record("callOutWithNumber " + number);
}
void PJSipManager::isMobileNumber(const std::string&) {}
void PJSipManager::acceptWithCallId(int) {}
void PJSipManager::hangupCall() {}
void PJSipManager::mutethecall() {}
void PJSipManager::unmutethecall() {}
bool PJSipManager::registe() const {
    std::lock_guard lock(gMutex);
    return gRegiste;
}
// Goes through lostFlag, which takes the lock itself; calling it while holding gMutex would
// deadlock.
bool PJSipManager::lost() const {
    return sipdouble::lostFlag();
}
void PJSipManager::setLost(bool lost) {
    record(std::string("setLost ") + (lost ? "1" : "0"));
    // The call is recorded first, then the flag is set, so tests see the request even if they only
    // read calls.
    sipdouble::setLostFlag(lost);
}
std::string PJSipManager::callOperator() const {
    return {};
}
bool PJSipManager::registered() const {
    return false;
}
void PJSipManager::setIncomingCallPresenter(std::function<void(int, const std::string&)>) {}
// Always fails, so this double never produces a recording file.
bool PJSipManager::startRecording(const std::string&) {
    return false;
}
void PJSipManager::stopRecording() {}
