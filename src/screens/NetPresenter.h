#pragma once
// What the account-server client shows the user, on the key window: its alerts, its messages and the loading
// overlay while a request runs. The app installs it with NetManager::setPresenter.

#include "net/NetManager.h"

namespace screens {

NetManager::Presenter netPresenter();

}  // namespace screens
