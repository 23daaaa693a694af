/*
 * Packs each person's texts in the order `UserInfoModel::texts()` gives them, each preceded by its
 * length, and records where each person starts in `starts_`. `field` walks the lengths to one
 * text; `operator[]` decodes every text in that same order. Both rely on the order of `texts()`
 * not changing between packing and reading.
 */
#include "contacts/People.h"

namespace contacts {
namespace {

// A length is written seven bits a byte, lowest first; a set top bit says another byte follows.
void putLength(std::string& out, std::size_t length) {
    // For example, a length of 300 is written as the bytes 0xAC then 0x02.
    while (length >= 0x80) {
        out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
}

std::size_t takeLength(const std::string& in, std::size_t& at) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        // There is no bounds check, so this is valid only on bytes that `putLength` wrote.
        const auto byte = static_cast<unsigned char>(in[at++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return length;
    }
}

}  // namespace

void People::add(const store::UserInfoModel& person) {
    starts_.push_back(texts_.size());
    for (const std::string* text : person.texts()) {
        putLength(texts_, text->size());
        texts_.append(*text);
    }
}

void People::reserve(std::size_t people, std::size_t bytes) {
    starts_.reserve(people);
    texts_.reserve(bytes);
}

void People::shrinkToFit() {
    starts_.shrink_to_fit();
    texts_.shrink_to_fit();
}

std::string_view People::field(std::size_t index, int which) const {
    std::size_t at = starts_.at(index);
    for (int i = 0;; ++i) {
        const std::size_t length = takeLength(texts_, at);
        // The view points into `texts_`, so `add` or `shrinkToFit` can invalidate it.
        if (i == which) return std::string_view(texts_).substr(at, length);
        at += length;
    }
}

store::UserInfoModel People::operator[](std::size_t index) const {
    store::UserInfoModel person;
    std::size_t at = starts_.at(index);
    for (std::string* text : person.texts()) {
        const std::size_t length = takeLength(texts_, at);
        text->assign(texts_, at, length);
        at += length;
    }
    return person;
}

}  // namespace contacts
