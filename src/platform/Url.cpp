/*
 * Sends the three url functions through one replaceable Opener held in a function-local
 * shared_ptr. When none is installed, a DesktopOpener backed by SchemeHandlers is made on first
 * use. After installOpener(nullptr), the next call builds a fresh one.
 */
#include "platform/Url.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/Log.h"
#include "platform/SchemeHandlers.h"

namespace platform::url {
namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class DesktopOpener : public Opener {
public:
    // The kept answer of the desktop: a URL never waits for xdg-mime (a scheme not known yet cannot be opened).
    bool canOpen(const std::string& url) override {
        const std::string scheme = schemeOf(url);
        // For an unknown scheme hasHandler returns nullopt, which reads as false here; the same
        // call also starts the lookup of that scheme.
        return !scheme.empty() && handlers_.hasHandler(scheme).value_or(false);
    }

    void prepare(const std::string& scheme) override { handlers_.prepare(scheme); }

    bool open(const std::string& url) override {
        // In StrictMode, text that QUrl cannot parse cleanly becomes an invalid QUrl instead of a
        // corrected one, so open() refuses it.
        const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
        const bool accepted = parsed.isValid() && !schemeOf(url).empty() && QDesktopServices::openUrl(parsed);
        if (!accepted) log("链接无法交给处理程序: " + schemeOf(url));
        return accepted;
    }

private:
    SchemeHandlers handlers_;
};

std::shared_ptr<Opener>& installed() {
    static std::shared_ptr<Opener> opener;
    return opener;
}

Opener& opener() {
    auto& o = installed();
    if (!o) o = std::make_shared<DesktopOpener>();
    return *o;
}

}  // namespace

bool canOpenURL(const std::string& url) {
    return opener().canOpen(url);
}

bool openURL(const std::string& url) {
    return opener().open(url);
}

void prepare(const std::string& scheme) {
    opener().prepare(scheme);
}

void installOpener(std::shared_ptr<Opener> o) {
    installed() = std::move(o);
}

std::string schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    // No colon, a leading colon, or a first character that is not a letter gives no scheme; both
    // "1tel:5" and ":x" return empty.
    if (colon == std::string::npos || colon == 0 || !isAlpha(url[0])) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        // Only letters, digits, '+', '-' and '.' may follow, so "a b:c" gives empty and
        // "Web+Cal:x" gives "web+cal".
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return scheme;
}

}  // namespace platform::url
