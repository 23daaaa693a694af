#pragma once

#include "app/BaseMainViewController.h"

class MineViewController : public BaseMainViewController {
    Q_OBJECT
};
