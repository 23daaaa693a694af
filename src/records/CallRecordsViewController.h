#pragma once

#include "app/BaseMainViewController.h"

class CallRecordsViewController : public BaseMainViewController {
    Q_OBJECT
};
