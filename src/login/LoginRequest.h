#pragma once
// The login request ("/kdwlogin"): a readable reply completes the login on the request's own queue (completeLogin);
// what went wrong otherwise reaches the caller on the main thread (see net/Delivery.h).

#include <functional>
#include <string>

namespace login {

enum class LoginFailure {
    Unreadable,  // a reply that is not JSON: it logs nobody in
    NotDone,     // a transport failure, or nothing sent for want of a network
};

// Sends the login of `number` with `password`; with `logParameters` the request's values go to the diagnostic log
// first (without the password and the signing constant).
void requestLogin(const std::string& number, const std::string& password, bool logParameters,
                  std::function<void(LoginFailure failure)> failed);

}  // namespace login
