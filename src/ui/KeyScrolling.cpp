#include "ui/KeyScrolling.h"

#include <algorithm>

namespace ui {
namespace {
constexpr double kKeptInSight = 44;  // one row of the previous page stays in sight after Page Up or Page Down
}

double offsetAfterKey(ScrollKey key, double offset, double visible, double content) {
    const double last = std::max(0.0, content - visible);
    const double page = std::max(visible - kKeptInSight, visible / 2);
    double to = offset;
    switch (key) {
        case ScrollKey::PageUp: to = offset - page; break;
        case ScrollKey::PageDown: to = offset + page; break;
        case ScrollKey::Home: to = 0; break;
        case ScrollKey::End: to = last; break;
    }
    return std::clamp(to, 0.0, last);
}

}  // namespace ui
