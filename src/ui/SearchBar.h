#pragma once
// A search bar: a background image stretched over the bar, and a rounded white field with a magnifier, a
// placeholder and the typed text. The return key is its search button.

#include <functional>
#include <string>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class TextField;

class SearchBar : public View {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    void setText(const std::string& text);
    std::string text() const;
    void setPlaceholder(const std::string& placeholder);
    std::string placeholder() const;
    void setBackgroundImage(const Image& image);

    // The search button (the return key) was pressed; the field keeps its text.
    std::function<void(SearchBar&)> onSearchButtonClicked;
    // Editing began in the field.
    std::function<void(SearchBar&)> onTextDidBeginEditing;

    TextField* searchField() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Image background_;
    TextField* field_;
};

}  // namespace ui
