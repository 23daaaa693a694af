#pragma once
// Settling the handset contacts access before the contacts page reads them. From system 9: authorised reads,
// denied tells the user where to change it ("去设置"), restricted does nothing, not determined asks and a refusal
// explains what is lost. Before system 9 restricted and denied both send the user to the settings. Plain C++: the
// alert is a callback (one button "确定", no title), so the rules are tested without a window.

#include <functional>
#include <string>

#include "platform/ContactStore.h"

namespace contacts {

inline constexpr const char* kGoToSettings = "去设置";
inline constexpr const char* kAccessRefused =
    "您将无法获得个人通讯录，如需更改请在系统设置-通用-还原-还原位置与隐私中更改权限";

// Runs `success` when reading is allowed, at once or once the user has granted access (then on a background
// thread); otherwise calls `alert` with the message to show, or nothing for restricted access from system 9.
void queryTheUserPermissionsSuccess(platform::ContactStore& store, int systemMajorVersion,
                                    std::function<void()> success, std::function<void(const std::string&)> alert);

}  // namespace contacts
