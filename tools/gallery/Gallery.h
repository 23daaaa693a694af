#pragma once
// The gallery: every screen and state of the app rendered to PNG files, headless, so a person can look at them.
// Each tab (and the login, the call screens and the shell around the tabs) has a file of shots; they run in the
// order render() lists them, and a shot may leave the stored account, the phone book or the records as it set them.

#include <functional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace gallery {

struct Shot {
    std::string name;
    std::function<ui::ViewController*()> make;
    std::function<void(ui::ViewController*)> prepare;  // brings the screen into the state shown
};

std::vector<Shot> loginShots();     // launch, first run, login, registration and recovery, the agreement
std::vector<Shot> shellShots();     // the four tabs, and what shows over any screen (messages, notices, alerts)
std::vector<Shot> dialShots();      // the dial pad: matches, adding a number to the handset contacts
std::vector<Shot> callShots();      // the incoming and outgoing call screens
std::vector<Shot> recordsShots();   // the call records and a number's details
std::vector<Shot> contactsShots();  // the company directory and the handset contacts
std::vector<Shot> meShots();        // "我": about, settings, forwarding, password, recordings, the personal page

// Writes one PNG per screen into `folder`, in a home of its own; returns the process exit status.
int render(const std::string& folder);

}  // namespace gallery
