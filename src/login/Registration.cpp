/*
 * Keeps one installed registration completion behind a mutex and runs it on request.
 */
#include "login/Registration.h"

#include <mutex>

namespace account {
namespace {

std::mutex mutex;
RegistrationCompletion& installed() {
    static RegistrationCompletion completion;
    return completion;
}

}  // namespace

void setRegistrationCompletion(RegistrationCompletion completion) {
    std::lock_guard lock(mutex);
    installed() = std::move(completion);
}

void completeRegistration(const std::string& number, const Json& reply) {
    // Copied under the lock and called outside it, so the completion may itself call
    // setRegistrationCompletion without deadlocking.
    RegistrationCompletion completion;
    {
        std::lock_guard lock(mutex);
        completion = installed();
    }
    if (completion) completion(number, reply);
}

}  // namespace account
