#pragma once
// The company directory: the department tree and the people of one "/downenterprisephonebook" reply.
//
// One Directory owns every department and every person of a reply; the lists inside departments only point into
// it (a person by its place in `people`). So a department that names itself as its parent, or a ring of parents, is a
// graph and never an ownership cycle: a directory is freed whole when its last holder lets go. Nothing here walks the
// tree recursively. A directory is not changed after it is read, so it can be handed between threads and shared by the
// screens that show parts of it (a page keeps showing its departments after a refresh replaced the directory).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/People.h"
#include "protocol/Json.h"

namespace contacts {

struct DepartMent {
    std::string key;                             // its own key in the reply's `department` map
    std::string departID;                        // the key of its parent
    std::string departName;                      // its name
    std::vector<const DepartMent*> departArray;  // sub-departments, in reply order
    std::vector<std::size_t> userArray;          // its people (places in the directory's `people`), in reply order
};

struct Directory {
    std::vector<std::unique_ptr<DepartMent>> departments;  // every department, in reply order
    std::vector<const DepartMent*> topLevel;               // those whose parent key is one character long
    People people;                                         // every person, in reply order (`userList`)

    // The directory of a reply. `reply` is the reply read without its people (reply::read(text, store::kPeopleMember)),
    // `text` the whole reply, from which the people are read one at a time: a reply of a million people is never
    // held as a JSON value. Nothing when the reply cannot be a directory: not JSON (or not an object), or a
    // `department` or `userInfo` that is there but not an object. A reply without the maps is an empty directory.
    // An entry that does not read (not an array, too short, a value that is not a text) is skipped with a
    // diagnostic line; the rest is read. The reply's size and counts go to the log. When the last holder of a
    // directory lets it go, the memory it took goes back to the system.
    static std::optional<std::shared_ptr<const Directory>> read(const std::optional<Json>& reply,
                                                                std::string_view text);
    // The same from the reply's text alone.
    static std::optional<std::shared_ptr<const Directory>> read(std::string_view text);
};

}  // namespace contacts
