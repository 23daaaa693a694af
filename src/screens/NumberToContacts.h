#pragma once
// Putting a phone number into the handset contacts, from any screen that offers it: as a new contact, or added to a
// contact the person picks. The screen presents the contact picker and editors and answers them the same way
// whichever screen it is; only the number differs. Handset systems from 9 on label the numbers as the newer
// address book does (iPhone for a new contact, mobile for an added number, other numbers keep theirs); earlier ones
// label every number iPhone.

#include <functional>
#include <string>

namespace ui {
class ViewController;
}

namespace calls {

// An editor over a new contact whose only number is `number`.
void addNumberAsNewContact(ui::ViewController* presenter, const std::string& number);

// The contact picker; the contact picked opens in an editor with `number` added after its numbers. A cancelled
// picker leaves nothing on screen; from system 9 on `pickerCancelled` runs then.
void addNumberToExistingContact(ui::ViewController* presenter, const std::string& number,
                                std::function<void()> pickerCancelled = {});

// Whether the handset system is 9 or later (the system version read as a decimal number).
bool usesContactsFramework();

}  // namespace calls
