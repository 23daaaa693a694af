#pragma once
// One row of the recordings list: the play/stop button at the left, the dialled number (bold) over the date, the
// direction in the middle, the duration at the right, and a drawn line at the bottom. Cells are reused while
// scrolling, so a cell never owns playback: the screen keeps the players and tells the cell whether the recording
// it shows is playing.

#include <functional>

#include "recordings/RecordingList.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace account {

class MyRecordCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MyRecordCell(std::string reuseIdentifier, QWidget* parent = nullptr);

    // Shows `record`, its button selected when the recording plays.
    void setModel(const MyRecord& record, bool playing);
    const MyRecord& model() const { return record_; }
    ui::Button* button() const { return button_; }

    // The button's touch-up-inside action, after it toggled its selected state.
    std::function<void(MyRecordCell& cell)> onButtonClicked;

protected:
    void layoutContentSubviews() override { layoutLabels(); }
    void paintEvent(QPaintEvent* event) override;

private:
    void buildUI();
    void layoutLabels();
    void buttonClicked();

    MyRecord record_;
    ui::Button* button_ = nullptr;
    ui::Label* numberLable_ = nullptr;
    ui::Label* dateLable_ = nullptr;
    ui::Label* stateLable_ = nullptr;
    ui::Label* duration_ = nullptr;
};

}  // namespace account
