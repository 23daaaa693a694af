#include "records/CallRecordsViewController.h"

namespace records {

}  // namespace records
