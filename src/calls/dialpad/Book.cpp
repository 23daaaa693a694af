/*
 * Starts the two phone-book imports. The directory is requested with the saved account and the
 * session token, and the reply and its raw text go to the directory import. The handset contacts
 * go to the contact import along with the system's major version.
 */
#include "calls/dialpad/Book.h"

#include "net/Endpoints.h"
#include "net/NetManager.h"
#include "net/UserData.h"
#include "platform/ContactStore.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "store/ContactImport.h"
#include "store/DirectoryImport.h"

namespace calls {

void Book::accessCompanyAddressBook() {
    const std::string account = platform::UserDefaults::standard().stringForKey("account");
    // The failure handler ignores its argument, so a failed request imports nothing.
    NetManager::requestWithBulkReply(
        endpoints::url(endpoints::kDirectory), {"user", "token"}, {account, UserData::sharedInstance().token()},
        store::kPeopleMember,
        [](std::optional<Json> reply, std::string_view text) { store::importDirectory(reply, text); },
        [](std::optional<std::string>) {});
}

void Book::getPersonalBook() {
    store::importPersonalContacts(platform::ContactStore::shared(), platform::device::systemMajorVersion());
}

}  // namespace calls
