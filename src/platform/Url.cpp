#include "platform/Url.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "platform/Log.h"

namespace platform::url {
namespace {

constexpr int kQueryTimeoutMs = 3000;

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class DesktopOpener : public Opener {
public:
    bool canOpen(const std::string& url) override {
        const std::string scheme = schemeOf(url);
        if (scheme.empty()) return false;
        QProcess query;
        query.start("xdg-mime", {"query", "default", QString::fromStdString("x-scheme-handler/" + scheme)});
        if (!query.waitForFinished(kQueryTimeoutMs)) {
            query.kill();
            query.waitForFinished();
            return false;
        }
        return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
               !query.readAllStandardOutput().trimmed().isEmpty();
    }

    bool open(const std::string& url) override {
        const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
        const bool accepted = parsed.isValid() && !schemeOf(url).empty() && QDesktopServices::openUrl(parsed);
        if (!accepted) log("链接无法交给处理程序: " + schemeOf(url));
        return accepted;
    }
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

void installOpener(std::shared_ptr<Opener> o) {
    installed() = std::move(o);
}

std::string schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !isAlpha(url[0])) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return scheme;
}

}  // namespace platform::url
