#include "contacts/AddressBookViewController.h"

namespace contacts {}  // namespace contacts
