#pragma once
// The card of the call-transfer window: a header band with "设置呼叫转移", the destination code (said to be pasted
// already), what transfer does and what it costs, and the buttons "取消" and "设置". Built with an empty frame;
// its owner sizes it and then calls layoutCard (every place depends on the card's width and height).

#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace account {

class PopView : public ui::View {
    Q_OBJECT
public:
    PopView();

    // Shows `code` in the destination-code line.
    void setCode(const std::string& code);
    // Places every part for the card's present frame.
    void layoutCard();
    // How much taller than its standard height the card must be for a destination code of more than one line (at
    // its present width), at most three lines more.
    double extraHeight() const;

    ui::Label* codeLable() const { return codeLable_; }
    ui::Label* code() const { return code_; }
    ui::Button* cancelButton() const { return cancelButton_; }
    ui::Button* sureButton() const { return sureButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildUI();
    double lineHeight() const;
    static constexpr double kMostCodeLines = 4;

    ui::Label* codeLable_ = nullptr;
    ui::Label* code_ = nullptr;
    ui::Label* note_ = nullptr;
    ui::Label* noticeTitle_ = nullptr;
    ui::Label* fee_ = nullptr;
    ui::Button* cancelButton_ = nullptr;
    ui::Button* sureButton_ = nullptr;
};

// "目的码：%@（已粘贴）" with the code.
std::string destinationCodeText(const std::string& code);

}  // namespace account
