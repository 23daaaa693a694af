#pragma once

#include "screens/BaseMainViewController.h"

namespace records {

class CallRecordsViewController : public screens::BaseMainViewController {
    Q_OBJECT
};

}  // namespace records
