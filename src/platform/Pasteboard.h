#pragma once
// The general pasteboard: the desktop's clipboard, holding one text. Main thread only (the clipboard belongs to the
// GUI thread); without a GUI application nothing is kept and the text reads empty.

#include <string>

namespace platform {

class Pasteboard {
public:
    static Pasteboard& general();

    void setString(const std::string& text);
    std::string string() const;

private:
    Pasteboard() = default;
};

}  // namespace platform
