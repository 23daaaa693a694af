// The call records: all of them, the missed ones, editing and clearing them, and the details of one number with
// the messages it offers.

#include <memory>

#include "Gallery.h"
#include "Settle.h"
#include "Stage.h"
#include "platform/Messaging.h"
#include "records/CallDetailsViewController.h"
#include "records/CallRecordsViewController.h"
#include "store/Database.h"
#include "store/Records.h"
#include "ui/NavigationController.h"
#include "ui/SegmentedControl.h"
#include "ui/TabBarController.h"

namespace gallery {
namespace {

// A few calls and a reminder in the records, the same for every records shot.
void seedRecords() {
    seedData();
    store::dropRecords();
    store::inDatabase([](store::Database& db) {
        store::createRecords(db);
        const char* calls[][6] = {{"张三", "13800138000", "09:12", "1", "00:03:25", "中国移动"},
                                  {"未知", "13912345678", "10:40", "0", "00:00:00", ""},
                                  {"李四", "13812345678", "11:05", "1", "00:00:48", "中国移动"},
                                  {"张三", "13800138000", "14:22", "0", "00:00:00", "中国移动"},
                                  {"王五", "13855556666", "15:30", "", "", "中国移动"}};
        for (const auto& c : calls) {
            const store::SqlValue op = *c[5] ? store::SqlValue(c[5]) : std::nullopt;
            store::insertRecord(db, {c[0], c[1], c[2], c[3], c[4], op, "call", std::nullopt});
        }
        store::insertRecord(db, {"13700001234", "4008008000", "16:05", "1", "35", "中国联通", "remind", "13800138000"});
        store::insertRecord(db, {"张三", "13800138000", "17:48", "1", "00:12:09", "中国移动", "call", std::nullopt});
    });
}

records::CallRecordsViewController* recordsTab(ui::ViewController* root) {
    selectTab(root, 1);
    return rootOf<records::CallRecordsViewController>(
        static_cast<ui::TabBarController*>(root)->viewControllers().at(1));
}

ui::ViewController* tabsWithRecords() {
    seedRecords();
    return tabs();
}

// The call details of the number with the longest history, pushed from the records tab.
records::CallDetailsViewController* callDetails(ui::ViewController* root) {
    auto* list = recordsTab(root);
    auto* details = new records::CallDetailsViewController;
    details->setName("张三");
    details->setNumber("13800138000");
    details->hidesBottomBarWhenPushed = true;
    list->navigationController()->pushViewController(details, false);
    return details;
}

// Messaging as a desktop with (or without) a handler of sms: links would offer it; nothing is sent.
class GalleryMessaging : public platform::Messaging {
public:
    explicit GalleryMessaging(bool available) : available_(available) {}
    bool canSendText() override { return available_; }
    void send(const platform::TextMessage&, std::function<void(bool)> done) override { done(false); }

private:
    bool available_;
};

void messageFromDetails(ui::ViewController* root, bool available) {
    platform::Messaging::install(std::make_shared<GalleryMessaging>(available));
    callDetails(root)->message();
    settle();
    platform::Messaging::install(nullptr);
}

}  // namespace

std::vector<Shot> recordsShots() {
    return {
        {"records-all", tabsWithRecords, [](ui::ViewController* vc) { recordsTab(vc); }},
        {"records-missed", tabsWithRecords,
         [](ui::ViewController* vc) {
             recordsTab(vc)->seg()->tapSegment(1);
             settle();  // the flip's end
         }},
        {"records-editing", tabsWithRecords, [](ui::ViewController* vc) { recordsTab(vc)->startEdit(); }},
        {"records-clear-sheet", tabsWithRecords,
         [](ui::ViewController* vc) {
             auto* tab = recordsTab(vc);
             tab->startEdit();
             tab->deleteAllRecords();
         }},
        {"call-details", tabsWithRecords, [](ui::ViewController* vc) { callDetails(vc); }},
        {"sms-composer", tabsWithRecords, [](ui::ViewController* vc) { messageFromDetails(vc, true); }},
        {"sms-unavailable", tabsWithRecords, [](ui::ViewController* vc) { messageFromDetails(vc, false); }},
    };
}

}  // namespace gallery
