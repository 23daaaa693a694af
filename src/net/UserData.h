#pragma once
// The login data of the last login, relogin or registration reply. One instance for the process; written from a
// request's queue and read from everywhere, so every access takes its lock.

#include <mutex>
#include <string>

#include "net/NetManager.h"

class UserData {
public:
    static UserData& sharedInstance();
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    // Stores the eight keys of the reply; a key absent from it empties its field.
    void setModel(const Json& reply);

    std::string result() const;
    std::string token() const;
    std::string extension() const;
    std::string password() const;
    std::string serverip() const;
    std::string serverport() const;
    std::string enterpriseid() const;
    std::string enterprisename() const;

private:
    UserData() = default;
    std::string read(const std::string UserData::*field) const;
    mutable std::mutex mutex_;
    std::string result_, token_, extension_, password_, serverip_, serverport_, enterpriseid_, enterprisename_;
};
