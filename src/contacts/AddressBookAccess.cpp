/*
 * Chooses from the store's authorization status whether to run success at once, ask the user,
 * alert with a message or do nothing.
 */
#include "contacts/AddressBookAccess.h"

namespace contacts {

using Status = platform::ContactStore::AuthorizationStatus;

void queryTheUserPermissionsSuccess(platform::ContactStore& store, int systemMajorVersion,
                                    std::function<void()> success, std::function<void(const std::string&)> alert) {
    switch (store.authorizationStatus()) {
        case Status::Authorized: success(); return;
        case Status::NotDetermined:
            // Both callbacks move into the request's completion, which runs later. A refusal
            // alerts with kAccessRefused.
            store.requestAccess([success = std::move(success), alert = std::move(alert)](bool granted) {
                if (granted)
                    success();
                else
                    alert(kAccessRefused);
            });
            return;
        case Status::Denied: alert(kGoToSettings); return;
        // From system 9, restricted access returns without calling either callback.
        case Status::Restricted:
            // The newer address book tells the user nothing when a policy forbids access.
            if (systemMajorVersion < 9) alert(kGoToSettings);
            return;
    }
}

}  // namespace contacts
