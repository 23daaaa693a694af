#include "common/TextFunctions.h"

#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace text {
namespace {

// The punctuation removed from numbers, one character each (duplicates in the list do no harm).
const icu::UnicodeString& punctuation() {
    static const icu::UnicodeString set =
        icu::UnicodeString::fromUTF8("+ - ,.？、 ~￥#&<>《》()[]{}【】^@/￡¤|§¨「」『』￠￢￣~@#&*（）——+|《》$_€；;");
    return set;
}

bool isPunctuation(char16_t unit) {
    return punctuation().indexOf(unit) >= 0;
}

// The number's units as a linked list, so that each removal costs the same however long the number is.
//
// Cleaning repeats one pass until no punctuation is left: every "+86" goes (one search from left to right, which
// does not go back for a "+86" that a removal closes up behind it), then the first punctuation character goes.
// Everything before the first punctuation character is final: a "+86" needs a "+" in front. So the passes do not
// have to look at the whole text again: the first removes the prefixes that the text holds, each later one only
// those that the previous pass closed up, and the first punctuation character is found by a scan that only ever
// moves forward. Blanks and hyphens go before the first pass; nothing brings them back.
class NumberCleaning {
public:
    explicit NumberCleaning(const icu::UnicodeString& number) {
        for (int32_t i = 0; i < number.length(); ++i) {
            const char16_t unit = number.charAt(i);
            if (unit != u' ' && unit != u'-') units_.push_back(unit);
        }
        const int n = size();
        next_.resize(n + 1);
        prev_.resize(n + 1);
        for (int i = 0; i <= n; ++i) {
            next_[i] = i + 1;
            prev_[i] = i - 1;
        }
        alive_.assign(n, true);
    }

    icu::UnicodeString run() {
        std::vector<int> prefixes;
        for (int i = 0; i + 2 < size(); ++i)
            if (prefixAt(i)) prefixes.push_back(i);
        int first = 0;  // no punctuation before it
        for (;;) {
            prefixes = removePrefixes(prefixes);
            while (first < size() && (!alive_[first] || !isPunctuation(units_[first]))) ++first;
            if (first == size()) break;
            unlink(first);
        }
        icu::UnicodeString out;
        for (int i = 0; i < size(); ++i)
            if (alive_[i]) out.append(static_cast<UChar>(units_[i]));
        return out;
    }

private:
    int size() const { return static_cast<int>(units_.size()); }

    bool prefixAt(int i) const {
        if (i < 0 || i >= size() || !alive_[i] || units_[i] != u'+') return false;
        const int eight = next_[i];
        if (eight >= size() || units_[eight] != u'8') return false;
        const int six = next_[eight];
        return six < size() && units_[six] == u'6';
    }

    void unlink(int i) {
        alive_[i] = false;
        const int before = prev_[i], after = next_[i];
        if (before >= 0) next_[before] = after;
        prev_[after] = before;
    }

    // Removes the prefixes that start at `starts` (in text order; one whose "+" has gone since is skipped) and
    // returns those the removals close up, in text order.
    std::vector<int> removePrefixes(const std::vector<int>& starts) {
        std::vector<int> closedUp;
        for (int start : starts) {
            if (!prefixAt(start)) continue;
            const int eight = next_[start], six = next_[eight];
            const int before = prev_[start];
            unlink(start);
            unlink(eight);
            unlink(six);
            // A closed-up prefix spans the join: it starts one or two units before it.
            if (before < 0) continue;
            if (prefixAt(prev_[before]))
                closedUp.push_back(prev_[before]);
            else if (prefixAt(before))
                closedUp.push_back(before);
        }
        return closedUp;
    }

    std::u16string units_;
    std::vector<int> next_, prev_;  // neighbours among the units still there; size() ends the list
    std::vector<bool> alive_;
};

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace

std::string RemoveSpecialCharacter(std::string_view number) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(number.data(), number.size()));
    return toUtf8(NumberCleaning(s).run());
}

std::string transform(std::string_view name) {
    // Building a transliterator is costly and an instance must not be shared between threads.
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();

    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()));
    if (transliterator) transliterator->transliterate(s);
    s.toUpper(icu::Locale::getRoot());
    return toUtf8(s);
}

std::string returnMD5String(std::string_view input) {
    // The text is read as a C string: whatever follows a NUL is not part of it.
    input = input.substr(0, input.find('\0'));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

}  // namespace text
