#pragma once
// The service's web site: the regular files under one folder, and nothing else. A path that leads out of the
// folder (through "..", or a symbolic link to a place outside it), names no regular file, or holds a NUL in any
// form is not there.

#include <optional>
#include <string>

class WebRoot {
public:
    // Throws std::runtime_error when `folder` is not a folder.
    explicit WebRoot(const std::string& folder);

    // The file a request's decoded path names (a folder's "index.html" for a path ending in "/"), resolved, or
    // nothing.
    std::optional<std::string> fileFor(const std::string& requestPath) const;

    // The content type of a file by its extension.
    static std::string contentType(const std::string& file);

private:
    std::string root_;  // resolved, without a trailing "/"
};
