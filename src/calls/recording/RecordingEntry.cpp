/*
 * Saves and loads a recording entry as an XML property list that holds an array of strings. Both
 * functions own the libplist tree through Plist, which frees it when the function returns.
 */
#include "calls/recording/RecordingEntry.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/AtomicFile.h"

namespace calls {
namespace {

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<void, PlistFree>;

}  // namespace

bool writeRecordingEntry(const std::filesystem::path& path, const std::vector<std::string>& texts) {
    Plist array(plist_new_array());
    for (const auto& t : texts) plist_array_append_item(array.get(), plist_new_string(t.c_str()));
    char* xml = nullptr;
    uint32_t length = 0;
    // The XML text is copied into bytes before it is released, and that copy is what gets written.
    plist_to_xml(array.get(), &xml, &length);
    if (!xml) return false;
    const std::string bytes(xml, length);
    plist_to_xml_free(xml);
    return platform::writeFileAtomically(path, bytes);
}

std::optional<std::vector<std::string>> readRecordingEntry(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    plist_t raw = nullptr;
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    Plist root(raw);
    // A file that does not parse, or whose root is not an array, gives nothing.
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY) return std::nullopt;
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < plist_array_get_size(root.get()); ++i) {
        plist_t item = plist_array_get_item(root.get(), i);
        // A non-string element still takes its place as an empty text, so later texts keep their
        // positions.
        if (plist_get_node_type(item) != PLIST_STRING) {
            texts.emplace_back();
            continue;
        }
        char* value = nullptr;
        plist_get_string_val(item, &value);
        texts.emplace_back(value ? value : "");
        free(value);
    }
    return texts;
}

}  // namespace calls
