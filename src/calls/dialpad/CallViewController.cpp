/*
 * Drives the dial pad. Each typed, deleted or pasted character updates number_ and the label, then
 * startSearch hands the number to MatchSearch; the newest result, back on the main thread, fills
 * the banner, the count and the popup list. Taps on the collection view's buttons and keyboard
 * keys both end in dialNumber and type. The phone-book imports start at load unless `book` is set,
 * and the search copy is prepared on the search queue. callOut takes the name from the list on
 * screen before the call is placed off the main thread.
 */
#include "calls/dialpad/CallViewController.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <chrono>
#include <cmath>
#include <utility>

#include "calls/callscreens/OutgoingCall.h"
#include "calls/dialpad/Book.h"
#include "calls/dialpad/CallName.h"
#include "calls/dialpad/DialKeys.h"
#include "calls/dialpad/PhoneBookSearch.h"
#include "common/Palette.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/UserDefaults.h"
#include "screens/Layout.h"
#include "screens/NumberToContacts.h"
#include "ui/ActionSheet.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TapGestureRecognizer.h"

namespace calls {

using layout::sx;
using layout::sy;

namespace {
// Used both by registerCell and by dequeueReusableCell; the two must match.
constexpr const char* kKeyCellIdentifier = "myCell";
// Serves the delete button's gesture and the Backspace timer alike, so holding Backspace for 0.8 s
// empties the number just as the long press does.
constexpr double kLongPressSeconds = 0.8;
constexpr double kListAnimationSeconds = 0.3;
}  // namespace

CallViewController::CallViewController() = default;
CallViewController::~CallViewController() = default;

void CallViewController::viewDidLoad() {
    screens::BaseMainViewController::viewDidLoad();
    // Runs before the search queue exists; the imports use the main and global queues, not the
    // search queue.
    getCompanyBook();

    // Serial, so searches run one at a time in the order started, as MatchSearch expects.
    auto searchQueue = dispatch::SerialQueue::create("search");
    // Queries run on the search queue and results return via main_async; the preparation queued
    // next on the same queue runs ahead of any search.
    search_ = std::make_unique<calls::MatchSearch>(
        calls::searchPhoneBook, [searchQueue](std::function<void()> task) { searchQueue->async(std::move(task)); },
        [](std::function<void()> task) { dispatch::main_async(std::move(task)); });
    // Ahead of the first keystroke.
    searchQueue->async(calls::preparePhoneBookSearch);

    const ui::Size screen = screenSize();
    const double width = screen.width, height = screen.height;
    ui::View* root = view();
    root->setBackgroundColor(palette::dialPadBackground);
    number_.clear();

    numLable_ = new ui::Label(root);
    numLable_->setFont(ui::Font::boldSystem(sx(32)));
    numLable_->setTextColor(palette::theme);
    numLable_->setTextAlignment(ui::TextAlignment::Center);
    numLable_->setFrame(ui::Rect{0, sy(50), width, sy(50)});

    // The pad must exist before the call button, whose position is taken from the pad's frame.
    buildPad();

    calloutButton_ = new ui::Button(root);
    calloutButton_->setBackgroundImage(ui::Image::named("拨打@2x"));
    const ui::Rect pad = collectionView_->frame();
    const double callWidth = sy(120), callHeight = sy(50);
    // Centred 2 points right of the pad's middle, with its bottom 75 scaled points above the
    // screen's bottom, level with the delete and add buttons.
    calloutButton_->setFrame(
        ui::Rect{pad.midX() + 2 - callWidth / 2, height - sy(75) - callHeight, callWidth, callHeight});
    calloutButton_->addTouchUpInside([this] { callOut(); });

    const double side = sx(50);
    deleteButton_ = new ui::Button(root);
    deleteButton_->setImage(ui::Image::named("dial_del_default"));
    // 35 points from the right edge; the add button mirrors it at 35 points from the left.
    deleteButton_->setFrame(ui::Rect{width - 35 - side, height - sy(75) - side, side, side});
    deleteButton_->addTouchUpInside([this] { deleteNum(); });
    // The long press empties the whole number; a tap removes one character.
    auto* longPress = new ui::LongPressGestureRecognizer([this](ui::GestureRecognizer& g) { btnLong(g); });
    longPress->setMinimumPressDuration(kLongPressSeconds);
    longPress->attachTo(deleteButton_);

    addButton_ = new ui::Button(root);
    addButton_->setImage(ui::Image::named("dial_add_default"));
    addButton_->setFrame(ui::Rect{35, height - sy(75) - side, side, side});
    addButton_->addTouchUpInside([this] { addNum(); });
    // Hidden while the number is empty: type shows them, and deleteNum and emptyNumber hide them
    // again.
    setEditButtonsHidden(true);

    // Sits 30 scaled points under the number label and stays hidden until something is typed.
    topView_ = new TopView(ui::Rect{0, numLable_->frame().maxY() + sy(30), width, sy(64)}, root);
    topView_->setHidden(true);

    const ui::Rect banner = topView_->frame();
    button_ = new ui::Button(root);
    // A 44×44 target 13 points from the right edge, its middle 10 points below the banner's
    // middle.
    button_->setFrame(ui::Rect{width - 13 - 44, banner.midY() + 10 - 22, 44, 44});
    button_->addTouchUpInside([this] { anClicked(); });
    // The arrow is an image view of its own so that it can be flipped.
    arrowImage_ = new ui::ImageView(ui::Image::named("dial_arrow_default@2x"), button_);
    arrowImage_->setContentMode(ui::ContentMode::Center);
    // Takes no touches, so taps on the arrow reach the button.
    arrowImage_->setFrame(button_->bounds());
    arrowImage_->setUserInteractionEnabled(false);
    button_->setHidden(true);

    countLable_ = new ui::Label(root);
    countLable_->setTextColor(palette::gray);
    countLable_->setFont(ui::Font::system(sx(15)));
    countLable_->setTextAlignment(ui::TextAlignment::Center);
    const double countHeight = countLable_->font().lineHeight();
    const double countWidth = 80;
    // Centred over the arrow button, with its bottom 8 points below the button's top.
    countLable_->setFrame(ui::Rect{button_->frame().midX() - countWidth / 2, button_->frame().minY() + 8 - countHeight,
                                   countWidth, countHeight});
    (new ui::TapGestureRecognizer([this](ui::GestureRecognizer&) { anClicked(); }))->attachTo(countLable_);
    countLable_->setHidden(true);

    // Starts with height 0 under the banner; anClicked animates its height open and shut.
    popView_ = new PopTableView(ui::Rect{0, banner.maxY(), width, 0}, root);
    selected_ = false;
}

void CallViewController::viewWillAppear(bool) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void CallViewController::viewWillDisappear(bool) {
    // A Backspace held while the pad leaves the sight empties nothing.
    deleteKeyDown_ = false;
    deleteKeyTimer_.stop();
}

void CallViewController::buildPad() {
    const ui::Size screen = screenSize();
    // Item i shows dataArray_[i], so this list must hold kDialKeyCount names in key order.
    dataArray_ = calls::dialKeyImageNames();
    collectionView_ = new ui::CollectionView(view());
    collectionView_->setBackgroundColor(palette::dialPadBackground);
    collectionView_->setFrame(
        ui::Rect{sy(10), sy(240), screen.width - sy(20), (screen.height - 49 - sy(200)) * layout::scaleY()});
    collectionView_->minimumLineSpacing = sx(5);
    collectionView_->minimumInteritemSpacing = 0;
    collectionView_->sectionInset = ui::EdgeInsets{0, sx(5), sx(5), sx(5)};
    // Three keys per row: the pad's width less 20 points, divided by 3.
    const ui::Size keySize{(screen.width - sy(20) - 20) / 3, sy(65)};
    collectionView_->sizeForItem = [keySize](int) { return keySize; };
    collectionView_->numberOfItems = [] { return calls::kDialKeyCount; };
    collectionView_->registerCell(kKeyCellIdentifier, [] { return new ui::CollectionViewCell; });
    collectionView_->cellForItem = [this](ui::CollectionView& c, int item) { return cellForItem(c, item); };
    collectionView_->reloadData();
}

ui::CollectionViewCell* CallViewController::cellForItem(ui::CollectionView& collection, int item) {
    // Cells are reused, so each cell gets its button and tap handler once, and later reuse finds
    // that button again; only the frame, images and tag are reset per item.
    ui::CollectionViewCell* cell = collection.dequeueReusableCell(kKeyCellIdentifier, item);
    auto* key = cell->contentView()->findChild<ui::Button*>();
    if (!key) {
        key = new ui::Button(cell->contentView());
        key->setCornerRadius(8);
        key->setBackgroundColor(palette::white);
        key->addTouchUpInside([this, key] { dialNumber(key); });
    }
    const ui::Size size = collection.sizeForItem(item);
    key->setFrame(ui::Rect{0, 0, size.width, size.height});
    key->setBackgroundImage(ui::Image::named(dataArray_[static_cast<size_t>(item)]));
    // While pressed, the key shows solid black.
    key->setBackgroundImage(ui::Image::filled(palette::black, size), ui::ControlState::Highlighted);
    // dialNumber reads the item index from this tag to pick the character.
    key->setTag(item);
    return cell;
}

ui::Button* CallViewController::keyButton(int index) const {
    // Null when the pad is not built or the collection view gives no cell for the index.
    ui::CollectionViewCell* cell = collectionView_ ? collectionView_->cellForItemAt(index) : nullptr;
    return cell ? cell->contentView()->findChild<ui::Button*>() : nullptr;
}

void CallViewController::getCompanyBook() {
    // When `book` is true, both imports are skipped.
    if (platform::UserDefaults::standard().boolForKey("book")) return;
    // Shared by both closures, so the one Book lives until both imports have returned.
    auto book = std::make_shared<Book>();
    dispatch::main_async([book] {
        book->accessCompanyAddressBook();
        platform::log("读取企业");
    });
    // The contacts are read on a global queue because getPersonalBook reads the whole store on its
    // calling thread.
    dispatch::global_async([book] {
        book->getPersonalBook();
        platform::log("读取个人");
    });
}

void CallViewController::setEditButtonsHidden(bool hidden) {
    deleteButton_->setHidden(hidden);
    addButton_->setHidden(hidden);
}

void CallViewController::setMatchViewsHidden(bool hidden) {
    topView_->setHidden(hidden);
    button_->setHidden(hidden);
    countLable_->setHidden(hidden);
}

void CallViewController::dialNumber(ui::Button* key) {
    // For example, tag 9 types "*" and tag 10 types "0".
    type(calls::characterForKey(key->tag()));
}

void CallViewController::type(const std::string& characters) {
    setEditButtonsHidden(false);
    setMatchViewsHidden(false);  // the banner keeps its texts until the result arrives
    number_ += characters;
    numLable_->setText(number_);
    startSearch();
}

void CallViewController::deleteNum() {
    // An empty number has nothing to delete and starts no search.
    if (number_.empty()) return;
    number_.pop_back();
    numLable_->setText(number_);
    // Deleting the last character still searches; an empty number finds no matches, and that hides
    // the banner, count and arrow.
    if (number_.empty()) setEditButtonsHidden(true);
    startSearch();
}

void CallViewController::btnLong(ui::GestureRecognizer& recognizer) {
    // Acts once, when the press is recognised, and not on later state changes.
    if (recognizer.state() == ui::GestureState::Began) emptyNumber();
}

void CallViewController::emptyNumber() {
    // The matches of the old number stay on screen: no search.
    number_.clear();
    numLable_->setText(number_);
    setEditButtonsHidden(true);
}

namespace {

// A key that may come with Shift (for "*" and "#" on the main keys) or from the keypad, and with nothing else.
bool plainKey(const QKeyEvent& event) {
    // Ctrl, Alt or Meta makes the key not plain, so such chords are left unhandled; Shift is
    // allowed because "*" and "#" need it on the main keys.
    return (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

// The pad key a typed key stands for, or -1.
int padKeyFor(const QKeyEvent& event) {
    const int key = event.key();
    // For these keys Qt's code below 0x80 is the ASCII character: Key_5 (0x35) gives item 4.
    // Larger codes such as Key_Return give -1.
    return plainKey(event) && key > 0 && key < 0x80 ? calls::keyForCharacter(static_cast<char>(key)) : -1;
}

}  // namespace

bool CallViewController::pressesBegan(QKeyEvent& event) {
    // Checked first, since Ctrl+V is not a plain key and the test below would pass it on.
    if (event.matches(QKeySequence::Paste)) {
        if (!event.isAutoRepeat()) pasteNumber();
        return true;
    }
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const int padKey = padKeyFor(event);
    // Keys the pad has no use for return false and are left unhandled.
    if (!plainKey(event) || (padKey < 0 && !enter && event.key() != Qt::Key_Backspace)) return false;
    if (event.isAutoRepeat()) return true;  // a key held down is one press, as on the pad
    if (padKey >= 0) {
        dialNumber(keyButton(padKey));
    } else if (enter) {
        callOut();
    } else {
        // Backspace only arms the timer; the release or the timer then decides between deleting
        // one character and emptying the number.
        deleteKeyDown_ = true;
        // One shot of 800 ms.
        deleteKeyTimer_.start(std::chrono::milliseconds(std::lround(kLongPressSeconds * 1000)));
    }
    return true;
}

bool CallViewController::pressesEnded(QKeyEvent& event) {
    // Auto-repeated releases are ignored, so only the real release counts.
    if (event.key() != Qt::Key_Backspace || event.isAutoRepeat()) return false;
    // Let go before the long press: one character goes, as a tap on the delete button takes it.
    if (std::exchange(deleteKeyDown_, false)) {
        deleteKeyTimer_.stop();
        deleteNum();
    }
    return true;
}

void CallViewController::deleteKeyHeld() {
    // Clearing the flag here means the later release deletes nothing more.
    if (std::exchange(deleteKeyDown_, false)) emptyNumber();
}

void CallViewController::pasteNumber() {
    std::string characters;
    // Keeps only characters some key appends: "12-34 5" types "12345", and letters, "+" and spaces
    // are dropped.
    for (char c : platform::Pasteboard::general().string())
        if (calls::keyForCharacter(c) >= 0) characters += c;
    // Typed at once: the number changes once and is looked up once.
    if (!characters.empty()) type(characters);
}

void CallViewController::startSearch() {
    // The result arrives after two queue hops; if the controller is gone by then, the guard drops
    // it.
    QPointer<CallViewController> self(this);
    // MatchSearch searches a copy of number_, so later typing does not change this query.
    search_->start(number_, [self](const MatchList& matches) {
        if (self) self->applyResult(matches);
    });
}

void CallViewController::applyResult(const MatchList& matches) {
    // The list takes every result, empty or not, so callOut names the number from what is on
    // screen.
    popView_->dataArray = matches;
    popView_->reloadData();
    if (matches.empty()) {
        setMatchViewsHidden(true);
        return;
    }
    // The first match is the earliest written of the matching entries.
    topView_->showMatch(matches.front().nameStr, matches.front().numberStr);
    countLable_->setText(std::to_string(matches.size()));
    setMatchViewsHidden(false);
}

double CallViewController::listHeightExpanded() const {
    // The unfolded list is the screen height less 194 scaled points.
    return screenSize().height - sy(194);
}

void CallViewController::anClicked() {
    // selected_ records whether the list is unfolded; each click flips it.
    const bool expand = !selected_;
    topView_->setHidden(expand);
    // Unfolded: flipped upside down; folded again: mirrored sideways.
    arrowImage_->setScaleTransform(expand ? 1 : -1, expand ? -1 : 1);
    // The tab bar hides while the list is unfolded and shows again when it folds.
    if (auto* tabs = tabBarController()) tabs->setTabBarHidden(expand);
    ui::Rect list = popView_->frame();
    list.height = expand ? listHeightExpanded() : 0;
    ui::animate(kListAnimationSeconds, [&] { popView_->setFrame(list); });
    selected_ = expand;
}

void CallViewController::callOut() {
    // The number and the name are fixed now; the call attempt runs off the main thread and the screen follows it.
    insertName_ = calls::nameForCalledNumber(number_, popView_->dataArray);
    calls::callThenPresent(this, insertName_, number_);
}

void CallViewController::addNum() {
    auto* sheet = new ui::ActionSheet;
    // Copied so that both actions use the number as it was when the sheet opened.
    const std::string number = number_;
    // An action may run after the pad is gone; the guard skips it then.
    QPointer<CallViewController> self(this);
    sheet->addAction("新建联系人", ui::ActionStyle::Default, [self, number] {
        if (self) calls::addNumberAsNewContact(self, number);
    });
    sheet->addAction("添加到现有联系人", ui::ActionStyle::Default, [self, number] {
        if (self) calls::addNumberToExistingContact(self, number, [] { platform::log("取消选择联系人"); });
    });
    // Cancel has no handler and only dismisses the sheet.
    sheet->addAction("取消", ui::ActionStyle::Cancel);
    presentViewController(sheet, true);
}

}  // namespace calls
