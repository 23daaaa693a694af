#include "account/MineViewController.h"
