#pragma once

#include "screens/BaseMainViewController.h"

namespace account {

class MineViewController : public screens::BaseMainViewController {
    Q_OBJECT
};

}  // namespace account
