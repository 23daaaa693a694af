#include "contacts/DirectoryCell.h"

#include <algorithm>

#include "common/Palette.h"
#include "common/VisibleText.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace contacts {
namespace {
constexpr double kIconLeft = 15;
constexpr double kAccessoryRoom = 40;  // the disclosure indicator's part of the row
}  // namespace

ui::TableViewCell* directoryCell(const char* icon, std::string_view name, const DirectoryRowLook& look) {
    auto* cell = new ui::TableViewCell("");
    cell->setAccessoryType(ui::AccessoryType::DisclosureIndicator);
    ui::View* content = cell->contentView();

    auto* image = new ui::ImageView(ui::Image::named(icon), content);
    image->setObjectName("icon");
    image->setFrame(ui::Rect{kIconLeft, (look.rowHeight - look.icon.height) / 2, look.icon.width, look.icon.height});

    auto* label = new ui::Label(std::string(text::visiblePart(name)), content);
    label->setObjectName("name");
    label->setTextColor(palette::gray);
    label->setFont(ui::Font::system(look.fontSize));
    const double x = image->frame().maxX() + look.gap;
    // Sized to the name, and never past the row's end (a name can be of any length).
    const double room = std::max(0.0, look.rowWidth - x - kAccessoryRoom);
    label->setFrame(ui::Rect{x, (look.rowHeight - look.labelHeight) / 2, std::min(label->sizeThatFits({}).width, room),
                             look.labelHeight});
    return cell;
}

}  // namespace contacts
