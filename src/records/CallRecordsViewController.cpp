#include "records/CallRecordsViewController.h"
