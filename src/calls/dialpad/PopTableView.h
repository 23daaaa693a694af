#pragma once
// The list of every phone-book match of the typed number, under the dial pad's banner.

#include "calls/dialpad/PhoneBookSearch.h"
#include "ui/TableView.h"

namespace calls {

class PopTableView : public ui::TableView {
    Q_OBJECT
public:
    static constexpr const char* kCellIdentifier = "identifier";

    explicit PopTableView(const ui::Rect& frame, QWidget* parent = nullptr);

    // The current matches, in list order.
    MatchList dataArray;
};

}  // namespace calls
