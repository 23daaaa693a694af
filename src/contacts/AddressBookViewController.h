#pragma once

#include "app/BaseMainViewController.h"

class AddressBookViewController : public BaseMainViewController {
    Q_OBJECT
};
