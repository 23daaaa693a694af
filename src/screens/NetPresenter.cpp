#include "screens/NetPresenter.h"

#include <memory>

#include "ui/AlertView.h"
#include "ui/Toast.h"

namespace screens {

NetManager::Presenter netPresenter() {
    // Each of these may be called from any thread; the widgets are made on the main thread.
    return NetManager::Presenter{
        [](const std::string& message, const std::string& button) { ui::AlertView::show("", message, {button}); },
        [](const std::string& text, double seconds) { ui::showMessage(text, seconds); },
        [] {
            std::shared_ptr<ui::LoadingOverlay> overlay = ui::LoadingOverlay::show();
            return std::function<void()>([overlay] { overlay->remove(); });
        }};
}

}  // namespace screens
