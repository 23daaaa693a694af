#include "account/MineViewController.h"

namespace account {}  // namespace account
