#pragma once
// The company directory request ("/downenterprisephonebook"): the whole directory is read on the request's own
// queue, its people one at a time from the reply's text, and handed to the caller on the main thread in one step
// (see net/Delivery.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contacts/DepartMent.h"

namespace contacts {

// `done` gets the new directory, or nothing when the request failed or the reply could not be read as one.
// `ended` runs on the main thread once the request is over, however it ended (no network, a code the client
// handled), behind what the request put on the main queue.
void requestDirectory(const std::string& account, const std::string& token,
                      std::function<void(std::optional<std::shared_ptr<const Directory>> directory)> done,
                      std::function<void()> ended);

}  // namespace contacts
