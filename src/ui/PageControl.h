#pragma once
// A row of dots, one per page, the current page's dot brighter.

#include "ui/View.h"

namespace ui {

class PageControl : public View {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    void setNumberOfPages(int pages);
    int numberOfPages() const { return pages_; }
    void setCurrentPage(int page);
    int currentPage() const { return current_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int pages_ = 0, current_ = 0;
};

}  // namespace ui
