/*
 * Main-screen view controller subclass with no members of its own.
 */
#pragma once

#include "app/BaseMainViewController.h"

class CallViewController : public BaseMainViewController {
    Q_OBJECT
};
