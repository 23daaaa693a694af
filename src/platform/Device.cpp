/*
 * Answers facts about the device: a random identifier kept in the Config folder, and version
 * strings taken from the build and the settings.
 */
#include "platform/Device.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>

#include "platform/AtomicFile.h"
#include "platform/BuildSettings.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

namespace platform::device {
namespace {

std::string makeUuid() {
    std::random_device rd;
    unsigned char b[16];
    for (auto& byte : b) byte = static_cast<unsigned char>(rd());
    // Sets the UUID version and variant bits. For example, a byte 6 of 0xA7 becomes 0x47, and a
    // byte 8 of 0xFF becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant 1
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

bool isUuid(const std::string& s) {
    // Upper-case hex only, as makeUuid writes it. Anything else in the file, lower-case included,
    // is replaced by a new id.
    static const std::regex pattern("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    return std::regex_match(s, pattern);
}

}  // namespace

std::string identifierForVendor() {
    // Serializes first use, so two threads cannot each make and write a different id.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const auto file = folders::config() / "device-id";
    std::string id;
    if (std::ifstream in(file); in) std::getline(in, id);
    if (isUuid(id)) return id;
    id = makeUuid();
    writeFileAtomically(file, id + "\n", true);
    return id;
}

std::string shortVersion() {
    return KELANG_VERSION;
}

std::string systemVersion() {
    return Settings::value(Setting::SystemVersion);
}

int systemMajorVersion() {
    return Settings::intValue(Setting::SystemVersion);
}

}  // namespace platform::device
