#pragma once
// The "个人" page of the contacts tab: the handset contacts in sections by the initial of the name, with the
// section titles as an index down the right edge. The contacts are read once, off the main thread, after the access
// question is settled; the finished lists replace the page's in one step on the main thread, so the table and the
// search never see half of a reading. A row opens the contact's card, titled with the name. The page is its own
// data source and delegate: the table's callbacks (numberOfSections, titleForHeaderInSection, ...) are set by it.

#include <functional>
#include <string>
#include <vector>

#include "contacts/PersonalContacts.h"
#include "ui/TableView.h"

namespace contacts {

class PersonalView : public ui::TableView {
    Q_OBJECT
public:
    explicit PersonalView(QWidget* parent = nullptr);

    // Settles the access and reads the handset contacts on a global queue; the page fills when the reading ends.
    void accessAddressBook();
    // What happens instead of a reading when the user default `contact` is true: a diagnostic line, nothing else.
    static void readSQLite();

    // The last reading (empty until one ends). The search reads `name()`.
    const std::vector<PersonalModel>& name() const { return contacts_.name; }
    const std::vector<std::string>& nameArray() const { return contacts_.nameArray; }
    const std::vector<std::string>& sortSetArray() const { return contacts_.sortSetArray; }
    const std::vector<std::vector<PersonalModel>>& array() const { return contacts_.array; }

    // Takes a finished reading and shows it; main thread.
    void setContacts(PersonalContacts contacts);
    // Told on the main thread after each reading is shown.
    std::function<void()> onContactsChanged;

private:
    // The table's data source and delegate (the table's callbacks call these).
    const PersonalModel& contactAt(ui::IndexPath indexPath) const;
    ui::TableViewCell* cellFor(ui::TableView& table, ui::IndexPath indexPath) const;
    ui::View* headerFor(int section) const;
    void open(ui::TableView& table, ui::IndexPath indexPath);

    PersonalContacts contacts_;
};

}  // namespace contacts
