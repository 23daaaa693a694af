#include "calls/CallViewController.h"
