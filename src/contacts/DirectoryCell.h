#pragma once
// A row of the company directory (a department or a person): a new cell with the disclosure indicator, an icon
// at the left of its content and a gray name beside it, both centred vertically in the row.

#include <string>
#include <string_view>

#include "ui/Geometry.h"
#include "ui/TableViewCell.h"

namespace contacts {

struct DirectoryRowLook {
    double rowHeight;
    ui::Size icon;  // 15 from the content's left edge
    double gap;     // from the icon to the name
    double fontSize;
    double labelHeight;
    double rowWidth;  // the screen's width: a long name stops short of the indicator
};

ui::TableViewCell* directoryCell(const char* icon, std::string_view name, const DirectoryRowLook& look);

}  // namespace contacts
