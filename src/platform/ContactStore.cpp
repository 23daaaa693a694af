/*
 * Keeps the access decision as one word in a file and the contacts in a vCard file, and puts every
 * read and rewrite of the vCard file behind one mutex. Each call rereads and parses the whole
 * file, changes the list and writes all of it back, so nothing is cached between calls. The access
 * check runs before the lock, and the platform's own screens skip it.
 */
#include "platform/ContactStore.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/AtomicFile.h"
#include "platform/Dispatch.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/VCard.h"

namespace platform {
namespace {

using Status = ContactStore::AuthorizationStatus;

// One table for both directions: reading maps the file's word to a status, and saving maps a
// status to its word.
constexpr std::pair<Status, const char*> kStatusNames[] = {
    {Status::NotDetermined, "notDetermined"},
    {Status::Restricted, "restricted"},
    {Status::Denied, "denied"},
    {Status::Authorized, "authorized"},
};

std::mutex& promptMutex() {
    static std::mutex m;
    return m;
}

ContactStore::AccessPrompt& installedPrompt() {
    static ContactStore::AccessPrompt prompt;
    return prompt;
}

// Two 64-bit draws, each as 16 upper-case hex digits, joined by a dash: 33 characters, which fit
// the 40-byte buffer. Every store shares the generator, so it has its own lock.
std::string newIdentifier() {
    static std::mutex m;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(m);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%016llX-%016llX", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return buffer;
}

}  // namespace

ContactStore& ContactStore::shared() {
    static ContactStore* store =
        new ContactStore(folders::data() / "contacts.vcf", folders::config() / "contacts-access");
    return *store;
}

ContactStore::ContactStore(std::filesystem::path vcardFile, std::filesystem::path accessFile)
    : vcardFile_(std::move(vcardFile)), accessFile_(std::move(accessFile)) {}

// The file is read on each call, so a decision saved since then is seen at once. A missing or
// unreadable file, or a first word not in the table, counts as NotDetermined.
ContactStore::AuthorizationStatus ContactStore::authorizationStatus() const {
    std::ifstream in(accessFile_);
    std::string word;
    in >> word;
    for (const auto& [status, name] : kStatusNames)
        if (word == name) return status;
    return Status::NotDetermined;
}

void ContactStore::setAuthorizationStatus(AuthorizationStatus status) {
    for (const auto& [known, name] : kStatusNames) {
        if (known != status) continue;
        if (!writeFileAtomically(accessFile_, std::string(name) + "\n", true))
            log("通讯录权限无法保存: " + accessFile_.string());
    }
}

void ContactStore::setAccessPrompt(AccessPrompt prompt) {
    std::lock_guard lock(promptMutex());
    installedPrompt() = std::move(prompt);
}

void ContactStore::requestAccess(std::function<void(bool granted)> completion) {
    const auto status = authorizationStatus();
    // A kept decision answers without asking. It still answers on a worker thread, so completion
    // never runs inside the caller. Restricted and Denied both give false.
    if (status != Status::NotDetermined) {
        dispatch::global_async([completion, status] { completion(status == Status::Authorized); });
        return;
    }
    AccessPrompt prompt;
    {
        std::lock_guard lock(promptMutex());
        // Copied under the lock so that the prompt runs without holding it.
        prompt = installedPrompt();
    }
    if (!prompt) {
        log("没有可询问通讯录权限的界面，请求被拒绝");
        dispatch::global_async([completion] { completion(false); });
        return;
    }
    // The decision is saved before completion runs, so completion already reads the new status. If
    // the prompt never calls its answer, completion never runs.
    dispatch::main_async([this, prompt, completion] {
        prompt([this, completion](bool granted) {
            setAuthorizationStatus(granted ? Status::Authorized : Status::Denied);
            dispatch::global_async([completion, granted] { completion(granted); });
        });
    });
}

std::optional<ContactStore::Loaded> ContactStore::readLocked() const {
    std::error_code ec;
    // An absent file is an empty store, not an error. exists also returns false when the check
    // itself fails.
    if (!std::filesystem::exists(vcardFile_, ec)) return Loaded{};
    std::ifstream in(vcardFile_, std::ios::binary);
    // A directory, or a file that will not open, is an error: add and update then return false
    // without writing.
    if (!std::filesystem::is_regular_file(vcardFile_, ec) || !in) {
        log("通讯录文件无法读取: " + vcardFile_.string());
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        log("通讯录文件无法读取: " + vcardFile_.string());
        return std::nullopt;
    }
    // Problems only call for a copy when writing the parsed contacts back would not give the same
    // bytes. If the bytes are equal, a rewrite loses nothing.
    auto parsed = vcard::parse(bytes);
    Loaded loaded{std::move(parsed.contacts), {}, false};
    if (!parsed.problems.empty()) {
        log("通讯录文件有 " + std::to_string(parsed.problems.size()) + " 处无法读取 (" + parsed.problems.front() + ")");
        // A file this store wrote keeps its unreadable text byte for byte on a rewrite; any other file with problems
        // is copied before its first rewrite.
        if (vcard::write(loaded.contacts) != bytes) {
            loaded.damaged = true;
            loaded.damagedBytes = std::move(bytes);
        }
    }
    return loaded;
}

bool ContactStore::writeLocked(const Loaded& loaded, const std::vector<Contact>& contacts) {
    std::string problem;
    const std::string text = vcard::write(contacts, &problem);
    if (!problem.empty()) {
        log("通讯录无法保存: " + problem);
        return false;
    }
    if (loaded.damaged) {
        // The copy is named after seconds since the epoch. A name clash adds a counter from 2,
        // e.g. contacts.vcf.damaged-S, then contacts.vcf.damaged-S-2.
        const auto stamp =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        auto aside = vcardFile_;
        aside += ".damaged-" + std::to_string(stamp);
        std::error_code ec;
        for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
            aside = vcardFile_;
            aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
        }
        // Written whole or not at all: a disk that is full leaves no empty copy, and the file is not rewritten.
        if (!writeFileAtomically(aside, loaded.damagedBytes, true)) {
            log("通讯录文件无法备份，未保存: " + aside.string());
            return false;
        }
        log("通讯录文件中无法读取的部分已保存在 " + aside.string());
    }
    if (writeFileAtomically(vcardFile_, text, true)) return true;
    log("通讯录文件无法写入: " + vcardFile_.string());
    return false;
}

// PlatformScreen passes whatever the decision is; the app needs Authorized.
bool ContactStore::allowed(Caller caller) const {
    return caller == Caller::PlatformScreen || authorizationStatus() == Status::Authorized;
}

std::optional<std::vector<Contact>> ContactStore::enumerateContacts(Caller caller) const {
    if (!allowed(caller)) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto loaded = readLocked();
    if (!loaded) return std::nullopt;
    return std::move(loaded->contacts);
}

bool ContactStore::addContact(Contact& contact, Caller caller) {
    if (!allowed(caller)) return false;
    std::lock_guard lock(mutex_);
    auto loaded = readLocked();
    if (!loaded) return false;
    auto contacts = std::move(loaded->contacts);
    // The store gets a copy with a fresh identifier, which replaces any identifier the caller set.
    // The caller's contact gets the identifier only after the write succeeds, so a failed add
    // leaves it unchanged.
    Contact saved = contact;
    saved.identifier = newIdentifier();
    contacts.push_back(saved);
    if (!writeLocked(*loaded, contacts)) return false;
    contact.identifier = saved.identifier;
    return true;
}

bool ContactStore::updateContact(const Contact& contact, Caller caller) {
    if (!allowed(caller)) return false;
    std::lock_guard lock(mutex_);
    auto loaded = readLocked();
    if (!loaded) return false;
    auto contacts = std::move(loaded->contacts);
    for (auto& existing : contacts) {
        if (existing.identifier != contact.identifier) continue;
        auto cardLines = std::move(existing.cardLines);
        existing = contact;
        // Example: the app hands over an edited contact whose cardLines are empty. It takes the
        // saved card's lines, so its unchanged parts are written back as they were read.
        if (existing.cardLines.empty()) existing.cardLines = std::move(cardLines);
        return writeLocked(*loaded, contacts);
    }
    log("要更新的联系人不存在: " + contact.identifier);
    return false;
}

}  // namespace platform
