#pragma once
// A vCard export the size of a well-kept address book: each contact with a mobile number written with "+86" and
// blanks, a home number, a mail address, and one in ten with a 20 kB photo (5,000 contacts make 14.8 MB).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Contact.h"
#include "platform/VCard.h"

namespace benchmarks {

// Contact i's name, as family and given name.
using ContactName = std::function<void(int i, platform::Contact& contact)>;

inline void numberedName(int i, platform::Contact& contact) {
    contact.familyName = "联系人";
    contact.givenName = std::to_string(i);
}

// Writes the export to a temporary file and returns its path; the caller removes it.
inline std::filesystem::path exportFile(int contacts, const ContactName& name = numberedName) {
    std::vector<platform::Contact> all;
    for (int i = 0; i < contacts; ++i) {
        platform::Contact c;
        name(i, c);
        const std::string mobile = std::to_string(13000000000LL + i);
        c.phoneNumbers = {{platform::kLabelPhoneNumberMobile, "+86 " + mobile},
                          {platform::kLabelHome, "025-" + std::to_string(60000000 + i)}};
        c.otherProperties = {"EMAIL;TYPE=INTERNET:c" + std::to_string(i) + "@example.cn"};
        if (i % 10 == 0) c.imageData.assign(20000, static_cast<char>(i));  // one in ten has a photo
        all.push_back(std::move(c));
    }
    const auto path = std::filesystem::temp_directory_path() / ("contacts-" + std::to_string(::getpid()) + ".vcf");
    std::ofstream(path, std::ios::binary) << platform::vcard::write(all);
    return path;
}

}  // namespace benchmarks
