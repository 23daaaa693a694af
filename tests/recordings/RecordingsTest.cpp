// The recordings list: entries as the outgoing-call screen writes them, bad entries, and playback through our own
// sound card.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QPointer>
#include <fstream>

#include "calls/recording/RecordingEntry.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSession.h"
#include "platform/Folders.h"
#include "recordings/MyRecordCell.h"
#include "recordings/MyRecordingViewController.h"
#include "recordings/RecordingList.h"
#include "screens/BaseNavigationController.h"
#include "screens/Layout.h"
#include "sip/FilePlayback.h"
#include "sip/SoundCard.h"
#include "support/MainThreadWatch.h"
#include "support/ManualClock.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "support/ToneFile.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Toast.h"

namespace {

using namespace std::chrono_literals;
using account::MyRecord;
using account::MyRecordCell;
using account::MyRecordingViewController;
namespace fs = std::filesystem;

// The three texts of a normal entry in the order the list reads them back: number, state,
// duration.
const std::vector<std::string> kEntry = {"13800138000", "呼出", "1分5秒"};

// Empties the folder but keeps it, so each test starts with no entries and the folder paths stay
// valid; remove_all removes subfolders, and it removes a link itself rather than following it.
void clearFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// Writes an entry as the outgoing-call screen does, `age` seconds old.
void writeEntry(const std::string& name, const std::vector<std::string>& texts = kEntry, int age = 0) {
    // An entry's name is its path below Documents with ".aiff" added, so a name such as
    // "loop/real" lands in a subfolder, which is why the parent folders are created first.
    const fs::path path = platform::folders::documents() / (name + ".aiff");
    fs::create_directories(path.parent_path());
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(calls::writeRecordingEntry(path, texts));
    // Backdating the modification time sets the list order: entries come newest first, so ages 30,
    // 20 and 10 are listed as the 10, then the 20, then the 30.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}

// The audio goes under Caches at the same relative name as its entry under Documents, which is
// where the screen looks for a row's sound.
void writeAudio(const std::string& name, double seconds) {
    ASSERT_TRUE(testsupport::writeTone(platform::folders::caches() / (name + ".aiff"), seconds));
}

// Finds a label of the cell by its object name, as the cell spells it, for example "dateLable".
std::string labelText(const MyRecordCell* cell, const char* name) {
    return cell->findChild<ui::Label*>(name)->text();
}

// Compares the pixels of the button's current image with the named image; a missing named image
// counts as no match, so two empty images can't pass as equal.
bool showsImage(const ui::Button* button, const char* name) {
    const ui::Image image = ui::Image::named(name);
    return !image.isNull() && button->currentImage().pixmap().toImage() == image.pixmap().toImage();
}

// ----- the list ------------------------------------------------------------------------------------------------

struct RecordingList : ::testing::Test {
    // Each list test reads only the entries it writes itself.
    void SetUp() override { clearFolder(platform::folders::documents()); }
};

TEST_F(RecordingList, ReadsEveryEntryBelowDocumentsNewestFirstAndSkipsOtherFiles) {
    writeEntry("05-12 10:30", kEntry, 30);
    writeEntry("05-12 10:30 (2)", {"13912345678", "呼出", "0分7秒"}, 20);
    writeEntry("2026/05-13 09:00", {"10086", "呼出", "2分0秒"}, 10);
    // Files without the ".aiff" suffix are not entries, whatever they hold.
    std::ofstream(platform::folders::documents() / "headImage.png") << "jpeg";
    std::ofstream(platform::folders::documents() / "13800000000.db") << "sqlite";

    // A record's date is its entry's path relative to the folder, without the suffix, so the entry
    // in a subfolder keeps its "2026/" prefix.
    const auto records = account::readRecordings(platform::folders::documents());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].date, "2026/05-13 09:00");
    EXPECT_EQ(records[0].number, "10086");
    EXPECT_EQ(records[1].date, "05-12 10:30 (2)");
    EXPECT_EQ(records[2].date, "05-12 10:30");
    EXPECT_EQ(records[2].state, "呼出");
    EXPECT_EQ(records[2].duration, "1分5秒");
    // The audio path is the given folder, then the date, then ".aiff": "/c" and "2026/05-13 09:00"
    // give "/c/2026/05-13 09:00.aiff".
    EXPECT_EQ(account::recordingAudioFile("/c", records[0].date), fs::path("/c/2026/05-13 09:00.aiff"));
}

TEST_F(RecordingList, BadEntriesGiveEmptyTextsAndWhatIsNoEntryIsSkipped) {
    const fs::path docs = platform::folders::documents();
    // Writes raw bytes and bypasses writeRecordingEntry, so malformed entries can be made.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(docs / (name + ".aiff"), std::ios::binary) << bytes;
    };
    // The head of an XML property list; an entry is read as a list whose root array holds its
    // texts.
    const std::string xmlHead = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    // Plain text, an empty file and a list whose root is a dict rather than an array each still
    // give a row, with all three texts empty.
    write("text", "just words");
    write("empty", "");
    write("dict", xmlHead + "<dict><key>a</key><string>b</string></dict></plist>");
    // Only string items fill their position: the integer at position 0 leaves the number empty,
    // while the string at position 1 still becomes the state.
    write("numbers", xmlHead + "<array><integer>5</integer><string>呼出</string><true/></array></plist>");
    // An array with fewer than three strings fills only the texts it has.
    write("short", xmlHead + "<array><string>10010</string></array></plist>");
    // An entry in the binary property-list form; the explicit length of 48 keeps the embedded zero
    // bytes that a C string would cut off at the first zero.
    write("binary", std::string("bplist00\xa1\x01\x5f\x10\x0b"
                                "13800138000\x08\x0a\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x02"
                                "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x18",
                                48));
    // The one string alone is kMaxRecordingEntryBytes long, so with the head the file is over the
    // limit; such a file is left out of the list and its name goes to the log.
    write("huge", xmlHead + "<array><string>" + std::string(account::kMaxRecordingEntryBytes, '1') +
                      "</string></array></plist>");
    // A folder whose name ends in ".aiff" is not an entry and gives no row.
    fs::create_directories(docs / "folder.aiff");
    fs::create_directories(docs / "loop");
    // The link points back at Documents and makes a loop; the reader must not follow it, or every
    // entry would be read again, which the check on distinct dates below would catch.
    fs::create_directory_symlink(docs, docs / "loop" / "back");
    writeEntry("loop/real");

    testsupport::LogCapture log;
    const auto records = account::readRecordings(docs);
    std::map<std::string, MyRecord> byDate;
    for (const auto& r : records) byDate[r.date] = r;
    EXPECT_EQ(records.size(), byDate.size()) << "nothing read twice through the link";

    for (const char* name : {"text", "empty", "dict", "binary"}) {
        ASSERT_TRUE(byDate.count(name)) << name;
        EXPECT_EQ(byDate[name].number + byDate[name].state + byDate[name].duration, "") << name;
    }
    EXPECT_EQ(byDate["numbers"].number, "");
    EXPECT_EQ(byDate["numbers"].state, "呼出");
    EXPECT_EQ(byDate["numbers"].duration, "");
    EXPECT_EQ(byDate["short"].number, "10010");
    EXPECT_EQ(byDate["short"].state, "");
    EXPECT_EQ(byDate["loop/real"].number, kEntry[0]);
    EXPECT_FALSE(byDate.count("huge"));
    EXPECT_TRUE(log.contains("huge.aiff"));
    EXPECT_FALSE(byDate.count("folder"));
    // Seven rows: text, empty, dict, numbers, short, binary and loop/real; huge and folder give
    // none.
    EXPECT_EQ(records.size(), 7u);
}

TEST_F(RecordingList, AnUnreadableFolderIsSkipped) {
    // Root ignores permission bits, so the locked folder would stay readable and the test would
    // prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "every folder is readable to root";
    writeEntry("05-12 10:30");
    writeEntry("locked/05-12 11:00");
    const fs::path locked = platform::folders::documents() / "locked";
    // With no permissions the subfolder can't be listed; the reader must skip it and still return
    // the rest.
    fs::permissions(locked, fs::perms::none);
    const auto records = account::readRecordings(platform::folders::documents());
    // Permissions come back before the asserts, since a failing ASSERT ends the test and would
    // leave a folder the next SetUp can't empty.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].date, "05-12 10:30");
}

// ----- the screen ------------------------------------------------------------------------------------------------

struct RecordingsScreen : testsupport::ScreenFixture {
    // Set by open(); the navigation controller that becomes the window's root holds it.
    MyRecordingViewController* screen = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        root->hide();  // the screen is the window's root
        clearFolder(platform::folders::documents());
        clearFolder(platform::folders::caches());
        // Playback goes to the test's own sound card; taking the playback level here discards
        // whatever an earlier test left on the card.
        sip::playback::install({.ownSoundCard = true});
        sip::soundcard::takePlaybackLevel();
    }
    // Clears the player backend so later tests don't start with this one's.
    void TearDown() override { platform::AudioPlayer::setBackend({}); }

    void open() {
        screen = new MyRecordingViewController;
        screen->setTitle("我的录音");
        window.setRootViewController(new screens::BaseNavigationController(screen));
        // Lets the new root load and lay out its rows before the test reads them.
        QApplication::processEvents();
    }
    // Rows scrolled out of sight have no cell and give null, as the scrolling test relies on.
    MyRecordCell* cell(int row) const { return static_cast<MyRecordCell*>(screen->tableView()->cellForRowAt(row)); }
    void tap(int row) {
        ui::Button* button = cell(row)->button();
        // Taps at the button's centre in window coordinates, so the touch goes through hit-testing
        // as a user's would.
        testsupport::tapAt(&window, button->mapTo(&window, button->rect().center()));
    }
    bool selected(int row) const { return cell(row)->button()->isSelected(); }
};

TEST_F(RecordingsScreen, ShowsEachEntryAsARow) {
    writeEntry("05-12 10:30", kEntry, 20);
    writeEntry("05-12 10:30 (2)", {"13912345678", "呼出", "0分7秒"}, 10);
    open();
    ASSERT_EQ(screen->tableView()->rowCount(), 2);
    // The empty-list label is there only when there are no entries.
    EXPECT_EQ(screen->lable(), nullptr);
    const MyRecordCell* row = cell(1);
    // Row 1 is the older entry, since the entry with age 10 comes first.
    EXPECT_EQ(labelText(row, "numberLable"), "13800138000");
    EXPECT_TRUE(row->findChild<ui::Label*>("numberLable")->font().bold);
    EXPECT_EQ(labelText(row, "dateLable"), "05-12 10:30");
    EXPECT_EQ(labelText(row, "stateLable"), "呼出");
    EXPECT_EQ(labelText(row, "duration"), "1分5秒");
    EXPECT_EQ(labelText(cell(0), "dateLable"), "05-12 10:30 (2)");
    EXPECT_DOUBLE_EQ(row->frame().height, layout::sy(54));
    EXPECT_FALSE(row->button()->isSelected());
    EXPECT_TRUE(showsImage(row->button(), "me_record_pause@2x"));
    const ui::Rect duration = row->findChild<ui::Label*>("duration")->frame();
    // The duration label ends 10 points from the row's right edge, within half a point.
    EXPECT_NEAR(duration.x + duration.width, row->frame().width - 10, 0.5);
}

TEST_F(RecordingsScreen, WithoutEntriesSaysSo) {
    open();
    EXPECT_EQ(screen->tableView()->rowCount(), 0);
    ASSERT_NE(screen->lable(), nullptr);
    EXPECT_EQ(screen->lable()->text(), "暂无录音");
    EXPECT_FALSE(screen->lable()->isEffectivelyHidden());
}

TEST_F(RecordingsScreen, ARecordingPlaysToItsEndAndTheButtonResets) {
    writeEntry("05-12 10:30");
    writeAudio("05-12 10:30", 2);
    open();
    // The tone is 2 seconds long, so the button should reset no sooner than about 1800 ms after
    // the tap.
    const auto start = std::chrono::steady_clock::now();
    tap(0);
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(showsImage(cell(0)->button(), "me_record_pla@2x"));
    EXPECT_TRUE(screen->isPlaying("05-12 10:30"));
    auto& session = platform::AudioSession::sharedInstance();
    EXPECT_EQ(session.category(), platform::AudioSession::Category::Playback);
    EXPECT_TRUE(session.isActive());

    // The button is deselected when playback ends; the 8 s limit leaves room for a slow machine.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !selected(0); }, 8s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1800ms);
    // A level above -60 shows the recording reached the card.
    EXPECT_GT(sip::soundcard::takePlaybackLevel(), -60) << "the card heard the recording";
    EXPECT_FALSE(screen->isPlaying("05-12 10:30"));
    // A recording that plays through shows no message.
    EXPECT_TRUE(ui::visibleMessages().empty());
}

TEST_F(RecordingsScreen, ASecondTapStopsAndTwoRecordingsMayPlayAtOnce) {
    writeEntry("05-12 10:30", kEntry, 20);
    writeEntry("sub/05-12 11:00", kEntry, 10);  // plays the Caches file under the same path
    writeAudio("05-12 10:30", 10);
    writeAudio("sub/05-12 11:00", 10);
    open();
    tap(0);
    tap(1);
    EXPECT_TRUE(selected(0) && selected(1));
    EXPECT_TRUE(screen->isPlaying("sub/05-12 11:00") && screen->isPlaying("05-12 10:30"));
    // Waits until the card has heard sound, so the stop that follows cuts off real playback.
    ASSERT_TRUE(testsupport::waitUntil([] { return sip::soundcard::takePlaybackLevel() > -60; }));

    // Row 0 is "sub/05-12 11:00", the newer entry, so this second tap stops only that one.
    tap(0);
    EXPECT_FALSE(selected(0));
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(screen->isPlaying("sub/05-12 11:00"));

    // Leaving the screen stops the other.
    screen->navigationController()->pushViewController(new MyRecordingViewController, false);
    QApplication::processEvents();
    EXPECT_FALSE(screen->isPlaying("05-12 10:30"));
    // Discards the level so far, so the level read after the pause covers only the time after
    // leaving.
    sip::soundcard::takePlaybackLevel();
    testsupport::spin(300ms);
    EXPECT_LT(sip::soundcard::takePlaybackLevel(), -60);
}

TEST_F(RecordingsScreen, ARecordingThatCannotBePlayedResetsTheButtonAndSaysSoWithoutHoldingTheWindow) {
    writeEntry("missing", kEntry, 40);
    writeEntry("pipe", kEntry, 30);
    writeEntry("empty", kEntry, 20);
    writeEntry("text", kEntry, 10);
    writeEntry("emptied", kEntry, 0);
    // A pipe with no writer: opening it to read would wait for one for good.
    ASSERT_EQ(::mkfifo((platform::folders::caches() / "pipe.aiff").c_str(), 0600), 0);
    // A file of zero bytes, then a file of plain text; neither is audio.
    std::ofstream(platform::folders::caches() / "empty.aiff").close();
    std::ofstream(platform::folders::caches() / "text.aiff") << "not audio";
    // This audio file is real, but the Caches folder is removed before its row is tapped.
    writeAudio("emptied", 2);
    open();
    // The emptied folder goes last, because removing Caches would also take the other cases'
    // files.
    for (int row : {4, 3, 2, 1, 0}) {                               // missing, pipe, empty, text, and then
        if (row == 0) fs::remove_all(platform::folders::caches());  // the Caches folder emptied while open
        SCOPED_TRACE(labelText(cell(row), "dateLable"));
        // Measures the longest main-thread turn while the tap is handled; the 100 ms bound is
        // scaled by kTurnSlowdown.
        testsupport::MainThreadWatch watch;
        tap(row);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !selected(row); }));
        // The row's date is read from its cell's model, so the check is on the entry that was
        // tapped.
        EXPECT_FALSE(screen->isPlaying(cell(row)->model().date));
        EXPECT_TRUE(testsupport::waitUntil([] {
            const auto messages = ui::visibleMessages();
            return std::find(messages.begin(), messages.end(), account::kRecordingUnplayable) != messages.end();
        }));
        EXPECT_LT(watch.longestTurnMs(), 100 * testsupport::kTurnSlowdown) << "the window froze";
    }
}

// The screen may be left at any time: "返回" right after a play tap goes back at once and stops what plays.
TEST_F(RecordingsScreen, BackRightAfterAPlayTapGoesBackAtOnceAndStopsThePlaying) {
    writeEntry("05-12 10:30");
    writeAudio("05-12 10:30", 5);
    // A plain screen beneath the recordings, so that back has somewhere to go.
    auto* me = new ui::ViewController;
    me->setTitle("我");
    auto* nav = new screens::BaseNavigationController(me);
    window.setRootViewController(nav);
    screen = new MyRecordingViewController;
    screen->setTitle("我的录音");
    nav->pushViewController(screen, true);
    // Moves the fixture's clock past the animated push, so the recordings screen is on top before
    // the tap.
    clock.advance(400ms);
    ASSERT_EQ(nav->topViewController(), screen);
    // The pointer turns null if popping deletes the screen, so the checks below accept either a
    // deleted screen or a hidden one.
    const QPointer<MyRecordingViewController> recordings(screen);

    testsupport::MainThreadWatch watch;
    // The tap comes while the audio file may still be opening.
    tap(0);
    ASSERT_TRUE(selected(0));
    ui::Button* back = nav->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    testsupport::tapAt(&window, back->mapTo(&window, back->rect().center()));
    // The top screen changes at once, without waiting for playback to start.
    EXPECT_EQ(nav->topViewController(), me) << "back at once";
    clock.advance(400ms);
    EXPECT_TRUE(recordings.isNull() || recordings->view()->isHidden()) << "the recordings are gone from sight";
    EXPECT_TRUE(recordings.isNull() || !recordings->isPlaying("05-12 10:30"));
    EXPECT_LT(watch.longestTurnMs(), 100 * testsupport::kTurnSlowdown) << "the window froze";

    // Nothing plays once the screen is left, whenever the file's opening ends.
    testsupport::spin(300ms);
    // Discards the level gathered so far; the second read then covers only the last 300 ms.
    sip::soundcard::takePlaybackLevel();
    testsupport::spin(300ms);
    EXPECT_LT(sip::soundcard::takePlaybackLevel(), -60);
}

TEST_F(RecordingsScreen, APlayingRowScrolledAwayAndBackStillShowsPlayingAndNoOtherRowDoes) {
    // Forty entries with ages 0 to 39, so "05-12 10:10", with age 0, is the newest and sits in row
    // 0; only it gets audio.
    for (int i = 0; i < 40; ++i) writeEntry("05-12 10:" + std::to_string(10 + i), kEntry, i);
    writeAudio("05-12 10:10", 10);
    open();
    ASSERT_EQ(screen->dataArr().front().date, "05-12 10:10");
    tap(0);
    ASSERT_TRUE(selected(0));

    // Checks every row that has a cell: only row 0 may show as selected, so a reused cell must not
    // carry the playing state to another row.
    const auto onlyFirstRowPlays = [&] {
        for (int row = 0; row < screen->tableView()->rowCount(); ++row)
            if (MyRecordCell* c = cell(row)) {
                EXPECT_EQ(c->button()->isSelected(), row == 0) << row;
            }
    };
    // Scrolls to the bottom, so row 0 leaves sight and its cell is reused for another row.
    screen->tableView()->setContentOffset(screen->tableView()->contentHeight());
    QApplication::processEvents();
    EXPECT_EQ(cell(0), nullptr) << "scrolled out of sight, its cell reused";
    onlyFirstRowPlays();
    screen->tableView()->setContentOffset(0);
    QApplication::processEvents();
    onlyFirstRowPlays();

    tap(0);  // still stops it from its row
    EXPECT_FALSE(selected(0));
    EXPECT_FALSE(screen->isPlaying("05-12 10:10"));
}

}  // namespace
