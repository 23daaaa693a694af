/*
 * Runs the recordings screen. viewDidLoad builds the table and reads the rows, and cells report
 * presses to buttonClicked, which plays or stops according to the button's new state. Players live
 * in players_, keyed by the recording's date. isPlaying reads that map for each cell, and
 * showPlayingStates pushes it back to the rows on screen after a stop, a failed play or the end of
 * playback. Leaving the screen clears the map.
 */
#include "recordings/MyRecordingViewController.h"

#include <QPointer>

#include "common/Palette.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSession.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "recordings/MyRecordCell.h"
#include "screens/ContentFrame.h"
#include "screens/Layout.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Toast.h"

namespace account {
namespace {

constexpr const char* kCellIdentifier = "identifier";
constexpr float kPlaybackVolume = 0.8f;

}  // namespace

MyRecordingViewController::MyRecordingViewController() = default;

MyRecordingViewController::~MyRecordingViewController() = default;

void MyRecordingViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    tableView_ = new ui::TableView(view());
    tableView_->setFrame(screens::contentFrame(*this));
    tableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView_->setTableFooterView(new ui::View(ui::Rect{}));
    // The row callbacks read dataArr_, so readSQL reloads the table after replacing it.
    tableView_->numberOfRows = [this] { return static_cast<int>(dataArr_.size()); };
    tableView_->heightForRow = [](int) { return layout::sy(54); };
    tableView_->cellForRow = [this](ui::TableView& table, int row) -> ui::TableViewCell* {
        auto* cell = static_cast<MyRecordCell*>(table.dequeueReusableCell(kCellIdentifier));
        if (!cell) {
            cell = new MyRecordCell(kCellIdentifier);
            // The callback is attached once, when the cell is created, and reused cells keep it.
            cell->onButtonClicked = [this](MyRecordCell& clicked) { buttonClicked(clicked); };
        }
        const MyRecord& record = dataArr_[static_cast<size_t>(row)];
        // The selected state comes from the players, not the cell, because cells are reused.
        cell->setModel(record, isPlaying(record.date));
        return cell;
    };
    tableView_->show();
    readSQL();
}

void MyRecordingViewController::readSQL() {
    dataArr_ = readRecordings(platform::folders::documents());
    tableView_->reloadData();
    // An empty list shows the placeholder label, which is created once and reused on later reads.
    if (dataArr_.empty()) {
        if (!lable_) {
            lable_ = new ui::Label("暂无录音", tableView_);
            lable_->setTextColor(palette::lightGray);
            lable_->setFont(ui::Font::boldSystem(layout::sx(18)));
            lable_->sizeToFit();
        }
        // Centred on the view, which the table does not quite fill.
        const ui::Rect bounds = view()->bounds();
        const ui::Rect table = tableView_->frame();
        // The label is a child of the table, so the view's centre is shifted by the table's
        // origin. For example, a table at y 64 in a 667-high view puts the centre at y 269.5.
        lable_->setCenter(ui::Point{bounds.width / 2 - table.x, bounds.height / 2 - table.y});
        lable_->setHidden(false);
        lable_->show();
    } else if (lable_) {
        lable_->setHidden(true);
    }
}

bool MyRecordingViewController::isPlaying(const std::string& date) const {
    const auto it = players_.find(date);
    return it != players_.end() && it->second->isPlaying();
}

void MyRecordingViewController::buttonClicked(MyRecordCell& cell) {
    const MyRecord record = cell.model();
    // The button was toggled before this call, so selected means a play was asked for.
    if (cell.button()->isSelected())
        play(record);
    else
        stop(record.date);
}

void MyRecordingViewController::play(const MyRecord& record) {
    auto& session = platform::AudioSession::sharedInstance();
    // The session is set to playback and made active before each play.
    session.setCategory(platform::AudioSession::Category::Playback);
    session.setActive(true);
    auto player = std::make_unique<platform::AudioPlayer>(recordingAudioFile(platform::folders::caches(), record.date));
    const std::string date = record.date;
    player->setDelegate(platform::AudioPlayer::Delegate{
        [this, date](platform::AudioPlayer&, bool successfully) {
            // An unsuccessful finish does nothing here.
            if (successfully) playbackEnded(date);
        },
        [this, date](platform::AudioPlayer& failed, const std::string& error) {
            platform::logf("录音播放出错: %s: %s", failed.file().string().c_str(), error.c_str());
            playbackEnded(date);
            ui::showMessage(kRecordingUnplayable);
        },
    });
    player->setVolume(kPlaybackVolume);
    // A player that fails to start is never stored, so showPlayingStates turns the pressed button
    // back off.
    if (!player->play()) {
        platform::logf("录音无法播放: %s: %s", player->file().string().c_str(), player->error().c_str());
        showPlayingStates();
        ui::showMessage(kRecordingUnplayable);
        return;
    }
    // Storing under the date replaces any player already held for that date, which stops it.
    players_[date] = std::move(player);
}

void MyRecordingViewController::stop(const std::string& date) {
    players_.erase(date);  // the player stops as it goes
    showPlayingStates();
}

void MyRecordingViewController::playbackEnded(const std::string& date) {
    // Not from inside the player's own delegate call: the player goes once that call has returned.
    dispatch::main_async([self = QPointer<MyRecordingViewController>(this), date] {
        // self is null if the screen went away in the meantime. The player is erased only while it
        // is not playing, so a new play started for the same date keeps its player.
        if (self && self->players_.count(date) && !self->players_.at(date)->isPlaying()) self->players_.erase(date);
    });
    // Buttons are refreshed at once; the erase waits for a later turn of the main loop.
    showPlayingStates();
}

void MyRecordingViewController::showPlayingStates() {
    // cellForRowAt may give no cell; rows out of sight get their state from cellForRow when they
    // are shown.
    for (int row = 0; row < tableView_->rowCount(); ++row) {
        auto* cell = static_cast<MyRecordCell*>(tableView_->cellForRowAt(row));
        if (cell) cell->button()->setSelected(isPlaying(cell->model().date));
    }
}

void MyRecordingViewController::viewWillDisappear(bool animated) {
    screens::BaseMainViewController::viewWillDisappear(animated);
    // Dropping the players stops every recording, and the refresh then shows every button off. The
    // table is null if the view never loaded.
    players_.clear();
    if (tableView_) showPlayingStates();
}

}  // namespace account
