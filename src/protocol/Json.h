#pragma once
// The JSON value of the account server's replies; it keeps the server's key order.

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
