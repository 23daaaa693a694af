#pragma once
// The results of a search of the contacts tab ("搜索到"): company people and handset contacts by name, in the
// order found. A person opens the colleague page; a handset contact opens the handset contact card, made by the
// handset page's factory (without it the row opens nothing).

#include <functional>
#include <vector>

#include "contacts/DirectorySearch.h"
#include "screens/BaseMainViewController.h"
#include "ui/TableView.h"

namespace contacts {

// Makes the screen that shows a handset contact found by the search (the card, without a title).
using HandsetDetailsFactory = std::function<ui::ViewController*(const HandsetEntry& contact)>;

class SearchViewController : public screens::BaseMainViewController {
    Q_OBJECT
public:
    std::vector<SearchResult> searchList;
    HandsetDetailsFactory handsetDetails;

    ui::TableView* tableView() { return (view(), tableView_); }

protected:
    void viewDidLoad() override;

private:
    void didSelect(int row);

    ui::TableView* tableView_ = nullptr;
};

}  // namespace contacts
