#pragma once
// A row of the dial pad's match list: the number over the name, a call button and a message button.

#include "calls/dialpad/SearchModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace calls {

class SearchTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit SearchTableViewCell(const std::string& reuseIdentifier, QWidget* parent = nullptr);

    void setModel(const SearchModel& model);

    ui::Label* numberLabel() const { return numberLabel_; }
    ui::Label* nameLable() const { return nameLable_; }
    ui::Button* telephone() const { return telephone_; }
    ui::Button* messageButton() const { return message_; }

    // Calls the row's number; the outgoing-call screen follows on the next turn of the main queue.
    void telephoneClicked();
    void message();
    ui::ViewController* viewController() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ui::Label* numberLabel_;
    ui::Label* nameLable_;
    ui::Button* telephone_;
    ui::Button* message_;
};

}  // namespace calls
