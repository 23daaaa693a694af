#include "contacts/AddressBookViewController.h"
