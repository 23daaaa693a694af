#pragma once
// "我的录音": the calls the outgoing-call screen recorded, one row each, read once when the view loads; a row's
// button plays the recording's audio file from the Caches folder and stops it again. The screen keeps the players,
// one per recording, so several may play at once and a reused cell shows whether the recording it shows plays.
// Leaving the screen stops them all. A recording that cannot be played resets its button and says so.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recordings/RecordingList.h"
#include "screens/BaseMainViewController.h"

namespace platform {
class AudioPlayer;
}
namespace ui {
class Label;
class TableView;
}  // namespace ui

namespace account {

class MyRecordCell;

inline constexpr const char* kRecordingUnplayable = "录音无法播放";

class MyRecordingViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    MyRecordingViewController();
    ~MyRecordingViewController() override;

    // Builds the list from the entries in the Documents folder (once, when the view loads).
    void readSQL();

    ui::TableView* tableView() const { return tableView_; }
    const std::vector<MyRecord>& dataArr() const { return dataArr_; }
    ui::Label* lable() const { return lable_; }
    bool isPlaying(const std::string& date) const;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void buttonClicked(MyRecordCell& cell);
    void play(const MyRecord& record);
    void stop(const std::string& date);
    void playbackEnded(const std::string& date);
    // Each row in sight shows whether its recording plays.
    void showPlayingStates();

    ui::TableView* tableView_ = nullptr;
    std::vector<MyRecord> dataArr_;
    ui::Label* lable_ = nullptr;
    std::map<std::string, std::unique_ptr<platform::AudioPlayer>> players_;  // by the recording's date
};

}  // namespace account
