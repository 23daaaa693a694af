/*
 * Keeps the process's one set of login fields as strings. setModel() overwrites all eight from one
 * reply under the mutex, and each getter copies one field out under the same mutex through read(),
 * so no field is read while setModel() writes it.
 */
#include "net/UserData.h"

namespace {

// A reply's value as the text it stands for; absent or null is empty.
std::string textOf(const Json& reply, const char* key) {
    if (!reply.is_object()) return {};
    const auto it = reply.find(key);
    if (it == reply.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Any other JSON value is stored as its compact text, so a numeric result 200 becomes "200";
    // invalid UTF-8 is replaced instead of throwing.
    return it->dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

UserData& UserData::sharedInstance() {
    static UserData instance;
    return instance;
}

void UserData::setModel(const Json& reply) {
    std::lock_guard lock(mutex_);
    result_ = textOf(reply, "result");
    token_ = textOf(reply, "token");
    extension_ = textOf(reply, "extension");
    password_ = textOf(reply, "password");
    serverip_ = textOf(reply, "serverip");
    serverport_ = textOf(reply, "serverport");
    enterpriseid_ = textOf(reply, "enterpriseid");
    enterprisename_ = textOf(reply, "enterprisename");
}

// Takes a pointer to one of the string members, so every getter shares this one locked copy.
std::string UserData::read(const std::string UserData::*field) const {
    std::lock_guard lock(mutex_);
    return this->*field;
}

std::string UserData::result() const {
    return read(&UserData::result_);
}
std::string UserData::token() const {
    return read(&UserData::token_);
}
std::string UserData::extension() const {
    return read(&UserData::extension_);
}
std::string UserData::password() const {
    return read(&UserData::password_);
}
std::string UserData::serverip() const {
    return read(&UserData::serverip_);
}
std::string UserData::serverport() const {
    return read(&UserData::serverport_);
}
std::string UserData::enterpriseid() const {
    return read(&UserData::enterpriseid_);
}
std::string UserData::enterprisename() const {
    return read(&UserData::enterprisename_);
}
