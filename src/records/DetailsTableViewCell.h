#pragma once
// A row of a number's history: the start time, "呼出电话" in white with the talk time for a connected call, or
// "未接电话" in red without one.

#include "store/Records.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace records {

class DetailsTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "indentifier";
    explicit DetailsTableViewCell(QWidget* parent = nullptr);
    void setModel(const store::DetailsModel& model);

    ui::Label* startTime() const { return startTime_; }
    ui::Label* callState() const { return callState_; }
    ui::Label* duration() const { return duration_; }

protected:
    void layoutContentSubviews() override { layoutLabels(); }

private:
    void layoutLabels();
    ui::Label* startTime_;
    ui::Label* callState_;
    ui::Label* duration_;
};

}  // namespace records
