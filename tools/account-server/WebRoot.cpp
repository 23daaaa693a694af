/*
 * Maps request paths onto regular files under one resolved folder. The constructor resolves the
 * folder with realpath. fileFor() joins the request path to it, resolves the result the same way,
 * and keeps it only when it still starts with the root plus "/" and names a regular file.
 * contentType() chooses a MIME type from the extension alone.
 */
#include "WebRoot.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace {

std::optional<std::string> resolved(const std::string& path) {
    char buffer[PATH_MAX];
    // realpath fails for a path that does not exist, so missing files end here as nothing.
    if (!realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

}  // namespace

WebRoot::WebRoot(const std::string& folder) {
    const auto root = resolved(folder);
    struct stat s {};
    if (!root || stat(root->c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) throw std::runtime_error("no folder " + folder);
    // For the root "/", root_ becomes empty, so root_ + "/" below is "/" and joining a request
    // path yields no double slash.
    root_ = *root == "/" ? "" : *root;
}

std::optional<std::string> WebRoot::fileFor(const std::string& requestPath) const {
    if (requestPath.empty() || requestPath.front() != '/' || requestPath.find('\0') != std::string::npos)
        return std::nullopt;
    std::string relative = requestPath;
    if (relative.back() == '/') relative += "index.html";
    // Resolving follows every link and "..": what it ends at must still lie inside the root.
    const auto file = resolved(root_ + relative);
    // Comparing against root_ plus "/" refuses a sibling such as "/srv/site2" for root
    // "/srv/site", and refuses the root itself. "/srv/site/../etc/passwd" resolves to
    // "/srv/etc/passwd" and fails too.
    if (!file || file->compare(0, root_.size() + 1, root_ + "/") != 0) return std::nullopt;
    struct stat s {};
    if (stat(file->c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
    return file;
}

std::string WebRoot::contentType(const std::string& file) {
    static const std::map<std::string, std::string> types{{"html", "text/html; charset=utf-8"},
                                                          {"htm", "text/html; charset=utf-8"},
                                                          {"css", "text/css"},
                                                          {"js", "text/javascript"},
                                                          {"png", "image/png"},
                                                          {"jpg", "image/jpeg"},
                                                          {"jpeg", "image/jpeg"},
                                                          {"gif", "image/gif"},
                                                          {"svg", "image/svg+xml"},
                                                          {"txt", "text/plain; charset=utf-8"},
                                                          {"json", "application/json"},
                                                          {"ico", "image/x-icon"}};
    const size_t dot = file.rfind('.');
    const size_t slash = file.rfind('/');
    // A dot before the last slash belongs to a folder name, so "/a.d/readme" has no extension. The
    // lookup is case-sensitive: "PNG" is unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "application/octet-stream";
    const auto it = types.find(file.substr(dot + 1));
    return it == types.end() ? "application/octet-stream" : it->second;
}
