#pragma once
// Whether the desktop names a handler for a URL scheme, known before anyone asks: each scheme is looked up with
// xdg-mime on a worker thread the first time it is named, the answer is kept, and every scheme is looked up again
// when the desktop's handler lists change (the mimeapps.list files and applications folders of the XDG base
// directories). Asking never waits: a scheme whose first answer has not come yet reads as having no handler.
// Main thread.

#include <memory>
#include <optional>
#include <string>

namespace platform {

class SchemeHandlers {
public:
    SchemeHandlers();
    ~SchemeHandlers();
    SchemeHandlers(const SchemeHandlers&) = delete;
    SchemeHandlers& operator=(const SchemeHandlers&) = delete;

    // Starts looking `scheme` up unless it is known or on its way.
    void prepare(const std::string& scheme);
    // The kept answer (looking the scheme up when it is new); nothing until the first answer came.
    std::optional<bool> hasHandler(const std::string& scheme);

private:
    struct State;
    class Watch;
    void lookUp(const std::string& scheme);
    void desktopChanged();

    std::shared_ptr<State> state_;
    std::unique_ptr<Watch> watch_;
};

}  // namespace platform
