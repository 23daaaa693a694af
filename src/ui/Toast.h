#pragma once
// Overlays on the key window: the transient message (a text, or an image, that removes itself after a number of
// seconds; the caller does not wait; with neither nothing shows) and the loading overlay (dimmed, with a spinner and
// "正在加载", until its owner removes it). Any thread may call these; the overlays live on the main thread.

#include <memory>
#include <string>
#include <vector>

namespace ui {

void showMessage(const std::string& text, double seconds = 1.0);
void showImageMessage(const std::string& imageName, double seconds = 1.0);

class LoadingOverlay {
public:
    // Shows the overlay on the key window: at once on the main thread (it takes the clicks from then on), from
    // another thread in turn with other main-thread work.
    static std::shared_ptr<LoadingOverlay> show(const std::string& text = "正在加载");
    ~LoadingOverlay();
    // Removes it (main thread or not); a second call does nothing.
    void remove();

    struct Widget;

private:
    LoadingOverlay() = default;
    std::shared_ptr<Widget> widget_;
};

// Texts of the overlays now on the key window, oldest first (tests, diagnostics).
std::vector<std::string> visibleMessages();
bool isLoadingShown();

}  // namespace ui
