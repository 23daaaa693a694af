#pragma once
// The rows of the call-records lists. A call row shows its state by image and colour (connected gray, anything else
// red); a reminder row shows the number followed by "转接至目的码:" and the code, always gray. Labels are sized to
// their text and cut where they would run into the time.

#include "store/Records.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace records {

class RecordsTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "cell";
    explicit RecordsTableViewCell(QWidget* parent = nullptr);
    virtual void setModel(const store::RecordsModel& model);

    ui::ImageView* imageView() const { return imageView_; }
    ui::Label* numberLabel() const { return numberLabel_; }
    ui::Label* nameLable() const { return nameLable_; }
    ui::Label* endTimeLabel() const { return endTimeLabel_; }

protected:
    RecordsTableViewCell(const char* identifier, double nameFontSize, QWidget* parent);
    void layoutContentSubviews() override { layoutLabels(); }
    // Places the labels by their texts.
    virtual void layoutLabels();

    ui::ImageView* imageView_;
    ui::Label* numberLabel_;
    ui::Label* nameLable_;
    ui::Label* endTimeLabel_;
};

class RemindTableViewCell : public RecordsTableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "myCell";
    explicit RemindTableViewCell(QWidget* parent = nullptr);
    void setModel(const store::RecordsModel& model) override;
    ui::Label* code() const { return code_; }

protected:
    void layoutLabels() override;

private:
    ui::Label* code_;
};

}  // namespace records
