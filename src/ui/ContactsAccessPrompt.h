#pragma once
// The question the contacts store asks before anything reads the person's contacts for the first time.

namespace ui {

// From now on an access request of the contacts store shows an alert over the key window; the person's answer is
// kept by the store.
void installContactsAccessPrompt();

}  // namespace ui
