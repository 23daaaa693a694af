#pragma once
// What a completed registration does with the server's reply (result 200): the same as a completed login, so a new
// user can call at once. The app installs it at start-up (the login's own completion); until then a registration
// completes without it.

#include <functional>
#include <string>

#include "protocol/Json.h"

namespace account {

using RegistrationCompletion = std::function<void(const std::string& number, const Json& reply)>;

void setRegistrationCompletion(RegistrationCompletion completion);
// Runs the installed completion (on the calling thread: the request's own queue).
void completeRegistration(const std::string& number, const Json& reply);

}  // namespace account
