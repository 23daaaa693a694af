#pragma once
// The forwarded-call notice card: a white card with a title band, the greeting, the notice text and "关闭". It lives
// on the window over everything else until its own "关闭" removes it; each notice brings a card of its own.

#include <nlohmann/json.hpp>

#include "common/AttributedText.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace push {

class NoticeCard : public ui::View {
    Q_OBJECT
public:
    explicit NoticeCard(const ui::Rect& frame = {}, QWidget* parent = nullptr);

    // The notice text of a "transfer" message's fields, coloured, with its line spacing.
    static AttributedText textWithDic(const nlohmann::json& dic);

    // Removes the card from the window.
    void disappear();

    ui::Label* codeLable = nullptr;
    ui::Label* label = nullptr;
    ui::Button* cancelButton = nullptr;

    // The frame of the drawn title band, in the card's coordinates.
    ui::Rect titleBandFrame() const;
    // Places the labels and the button for the card's size and the texts they hold now.
    void layoutSubviews();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUI();
};

}  // namespace push
