#pragma once
// The dial pad, first tab of the shell: twelve keys type a number; after every change the number is looked up as
// a prefix in the phone book, the first match shown in a banner and all of them in a list that unfolds under it.
// The call button, the banner and every list row call; the add button puts the number into the handset contacts.
// While the pad is in sight, the keyboard dials too: the digits, "*" and "#" (main keys and keypad) press their
// keys, Backspace is the delete key (held, its long press), Return and Enter the call button, and Ctrl+V types the
// dial characters of the clipboard's text.

#include <memory>
#include <string>
#include <vector>

#include "calls/dialpad/MatchSearch.h"
#include "calls/dialpad/PopTableView.h"
#include "calls/dialpad/TopView.h"
#include "platform/Clock.h"
#include "screens/BaseMainViewController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace calls {

class CallViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    CallViewController();
    ~CallViewController() override;

    // Starts filling the phone book unless that has been done (`book`).
    void getCompanyBook();

    void dialNumber(ui::Button* key);
    void deleteNum();
    void btnLong(ui::GestureRecognizer& recognizer);
    void anClicked();
    void callOut();
    void addNum();

    // The typed number.
    const std::string& typedNumber() const { return number_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    ui::CollectionView* collectionView() const { return collectionView_; }
    ui::Label* numLable() const { return numLable_; }
    ui::Button* calloutButton() const { return calloutButton_; }
    ui::Button* deleteButton() const { return deleteButton_; }
    ui::Button* addButton() const { return addButton_; }
    TopView* topView() const { return topView_; }
    ui::Button* button() const { return button_; }
    ui::ImageView* arrowImage() const { return arrowImage_; }
    ui::Label* countLable() const { return countLable_; }
    PopTableView* popView() const { return popView_; }
    bool selected() const { return selected_; }
    const std::string& insertName() const { return insertName_; }
    // The key button of item `index`.
    ui::Button* keyButton(int index) const;

    bool pressesBegan(QKeyEvent& event) override;
    bool pressesEnded(QKeyEvent& event) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildPad();
    ui::CollectionViewCell* cellForItem(ui::CollectionView& collection, int item);
    void type(const std::string& characters);
    void emptyNumber();
    void pasteNumber();
    void deleteKeyHeld();
    void startSearch();
    void applyResult(const MatchList& matches);
    void setMatchViewsHidden(bool hidden);
    void setEditButtonsHidden(bool hidden);
    double listHeightExpanded() const;

    std::string number_;
    std::vector<std::string> dataArray_;
    ui::CollectionView* collectionView_ = nullptr;
    ui::Label* numLable_ = nullptr;
    ui::Button* calloutButton_ = nullptr;
    ui::Button* deleteButton_ = nullptr;
    ui::Button* addButton_ = nullptr;
    TopView* topView_ = nullptr;
    ui::Button* button_ = nullptr;
    ui::ImageView* arrowImage_ = nullptr;
    ui::Label* countLable_ = nullptr;
    PopTableView* popView_ = nullptr;
    bool selected_ = false;
    std::string insertName_;

    std::unique_ptr<calls::MatchSearch> search_;
    // Backspace is down and has not yet acted.
    bool deleteKeyDown_ = false;
    platform::Timer deleteKeyTimer_{platform::Timer::Repeat::Once, [this] { deleteKeyHeld(); }};
};

}  // namespace calls
