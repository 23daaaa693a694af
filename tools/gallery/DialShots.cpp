// The dial pad: typed numbers and their matches in the phone book, and adding a number to the handset contacts.

#include "Gallery.h"
#include "Settle.h"
#include "Stage.h"
#include "calls/dialpad/CallViewController.h"
#include "screens/NumberToContacts.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace gallery {
namespace {

calls::CallViewController* dialPad(ui::ViewController* root) {
    auto* tabs = static_cast<ui::TabBarController*>(root);
    return topOf<calls::CallViewController>(tabs->viewControllers().front());
}

// Types a number on the dial pad and waits for its matches (in the gallery's phone book, whatever account the
// login shots stored).
void typeOnPad(ui::ViewController* root, const std::string& keys) {
    seedData();
    calls::CallViewController* pad = dialPad(root);
    for (char c : keys) pad->dialNumber(pad->keyButton(c == '0' ? 10 : c - '1'));
    settle();
}

}  // namespace

std::vector<Shot> dialShots() {
    return {
        {"dial-empty", tabs, {}},
        {"dial-match", tabs, [](ui::ViewController* vc) { typeOnPad(vc, "138"); }},
        {"dial-list", tabs,
         [](ui::ViewController* vc) {
             typeOnPad(vc, "138");
             dialPad(vc)->anClicked();
         }},
        {"dial-no-match", tabs, [](ui::ViewController* vc) { typeOnPad(vc, "1399"); }},
        {"dial-add-sheet", tabs,
         [](ui::ViewController* vc) {
             typeOnPad(vc, "1391234");
             dialPad(vc)->addNum();
         }},
        {"contact-new", tabs, [](ui::ViewController* vc) { calls::addNumberAsNewContact(dialPad(vc), "1391234"); }},
        {"contact-picker", tabs,
         [](ui::ViewController* vc) { calls::addNumberToExistingContact(dialPad(vc), "1391234"); }},
    };
}

}  // namespace gallery
