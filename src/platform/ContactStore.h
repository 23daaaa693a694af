#pragma once
// The handset contacts store: the person's own contacts, kept as a vCard file (contacts.vcf in the Data folder)
// so that the contacts a phone exports can be dropped in as they are. Like the handset's address book it is
// guarded by an access decision the person makes once: what the app itself reads and saves needs that access. The
// platform's own contact picker and editor (ui::ContactPickerViewController, ui::ContactEditorViewController) need
// none: the person works in them directly and chooses what the app gets to see.
// Safe to use from any thread; every save rewrites the file atomically.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Contact.h"

namespace platform {

class ContactStore {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };
    // Asks the person; calls `answer` once with their decision.
    using AccessPrompt = std::function<void(std::function<void(bool granted)> answer)>;

    static ContactStore& shared();
    ContactStore(std::filesystem::path vcardFile, std::filesystem::path accessFile);

    AuthorizationStatus authorizationStatus() const;
    // The system settings' switch (and the policy that restricts it).
    void setAuthorizationStatus(AuthorizationStatus status);
    // While the status is not determined the prompt asks the person (on the main thread) and the answer is kept;
    // otherwise the kept decision answers. `completion` runs on a background thread.
    void requestAccess(std::function<void(bool granted)> completion);
    // Installed by the app's screens; without one a request is refused and nothing is kept.
    static void setAccessPrompt(AccessPrompt prompt);

    // Who reads or saves: the app itself, or the platform's own picker and editor, which need no access.
    enum class Caller { App, PlatformScreen };

    // Every contact in the file's order; an absent file is an empty store. Nothing when the app has no access or
    // the file cannot be read. Cards that cannot be read are reported and left out.
    std::optional<std::vector<Contact>> enumerateContacts(Caller caller = Caller::App) const;
    // Saves a new contact after the others and gives it its identifier. False without the app's access.
    bool addContact(Contact& contact, Caller caller = Caller::App);
    // Replaces the saved contact with the same identifier. A contact that carries no card of its own takes the
    // saved one's, so that what the app does not show stays. False without the app's access.
    bool updateContact(const Contact& contact, Caller caller = Caller::App);

    const std::filesystem::path& file() const { return vcardFile_; }

private:
    struct Loaded {
        std::vector<Contact> contacts;
        // The file as read, kept when it held parts that a rewrite would not write back as they are: a full copy
        // of it goes beside it before the first rewrite.
        std::string damagedBytes;
        bool damaged = false;
    };
    bool allowed(Caller caller) const;
    std::optional<Loaded> readLocked() const;
    bool writeLocked(const Loaded& loaded, const std::vector<Contact>& contacts);

    std::filesystem::path vcardFile_;
    std::filesystem::path accessFile_;
    mutable std::mutex mutex_;
};

}  // namespace platform
