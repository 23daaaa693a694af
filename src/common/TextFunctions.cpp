#include "common/TextFunctions.h"

#include <memory>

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

void removeAll(icu::UnicodeString& s, const icu::UnicodeString& what) {
    s.findAndReplace(what, icu::UnicodeString());
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace

std::string RemoveSpecialCharacter(std::string_view number) {
    static const icu::UnicodeString blank(u" ");
    static const icu::UnicodeString hyphen(u"-");
    static const icu::UnicodeString prefix(u"+86");

    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(number.data(), number.size()));
    for (;;) {
        removeAll(s, blank);
        removeAll(s, hyphen);
        removeAll(s, prefix);
        int32_t found = -1;
        for (int32_t i = 0; i < s.length() && found < 0; ++i)
            if (punctuation().indexOf(s.charAt(i)) >= 0) found = i;
        if (found < 0) return toUtf8(s);
        s.remove(found, 1);
    }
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
