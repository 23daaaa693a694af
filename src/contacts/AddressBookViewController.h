#pragma once

#include "screens/BaseMainViewController.h"

namespace contacts {

class AddressBookViewController : public screens::BaseMainViewController {
    Q_OBJECT
};

}  // namespace contacts
