#pragma once
// The account server's paths, and their full URLs on the configured server.

#include <string>
#include <string_view>

namespace endpoints {

inline constexpr std::string_view kLogin = "/kdwlogin";
inline constexpr std::string_view kRelogin = "/kdwrelogin";
inline constexpr std::string_view kCallConfig = "/getAppCallconfig";
inline constexpr std::string_view kDirectory = "/downenterprisephonebook";
inline constexpr std::string_view kRequestVerify = "/requestverify";
inline constexpr std::string_view kVerifyValid = "/verifyvalid";
inline constexpr std::string_view kRegister = "/userregister";
inline constexpr std::string_view kChangePassword = "/kdwchangepwd";
inline constexpr std::string_view kResetPassword = "/kdwresetpwd";
inline constexpr std::string_view kGetTransferNumber = "/kdwgettransfernum";
inline constexpr std::string_view kCancelTransfer = "/kdwcanceltransfer";
inline constexpr std::string_view kSetAni = "/kdwsetani";

// The account server setting followed by the path.
std::string url(std::string_view path);

}  // namespace endpoints
