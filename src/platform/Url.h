#pragma once
// Opening URLs with the desktop's applications, the one way the app hands a link to something outside it (text
// messages go as sms: links, pages of other sites to the browser). A URL can be opened when the desktop names a
// default handler for its scheme (xdg-mime, x-scheme-handler/SCHEME); a scheme nothing handles, such as the
// handset's "prefs:", answers false. The desktop's answer is looked up ahead and kept (platform/SchemeHandlers.h):
// asking never waits, and a scheme not looked up yet answers false. Tests and the gallery install an opener of their
// own. Main thread.

#include <memory>
#include <string>

namespace platform::url {

bool canOpenURL(const std::string& url);
// Hands `url` to its handler; false when it is not a valid URL or nothing took it.
bool openURL(const std::string& url);
// Looks up the handler of `scheme` ahead of the first canOpenURL.
void prepare(const std::string& scheme);

class Opener {
public:
    virtual ~Opener() = default;
    virtual bool canOpen(const std::string& url) = 0;
    virtual bool open(const std::string& url) = 0;
    virtual void prepare(const std::string& /*scheme*/) {}
};
// Installs `opener` (null: the desktop's again).
void installOpener(std::shared_ptr<Opener> opener);

// The URL's scheme in lower case ("SMS:123" -> "sms"); empty when it has none that RFC 3986 allows.
std::string schemeOf(const std::string& url);

}  // namespace platform::url
