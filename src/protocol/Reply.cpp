#include "protocol/Reply.h"

#include <cctype>
#include <limits>

#include "common/IntegerText.h"
#include "common/JsonNesting.h"

namespace reply {
namespace {

// Builds the reply keeping the server's key order in linear time. The library's own parser checks every new key
// against all earlier keys of its object, which takes tens of seconds for a directory of 100,000 people. A key
// the server repeats is kept twice; lookups find the first.
class OrderedBuilder : public nlohmann::json_sax<Json> {
public:
    Json root;

    bool null() override { return value(Json()); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(Json(v)); }
    bool string(string_t& v) override { return value(Json(std::move(v))); }
    bool binary(binary_t& v) override { return value(Json(Json::binary(std::move(v)))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    using Entries = std::vector<std::pair<const std::string, Json>>;

    Json* add(Json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        auto& entries = static_cast<Entries&>(parent.get_ref<Json::object_t&>());
        entries.emplace_back(std::move(key_), std::move(value));
        return &entries.back().second;
    }
    bool value(Json v) {
        add(std::move(v));
        return true;
    }
    bool open(Json container) {
        open_.push_back(add(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

std::optional<Json> read(std::string_view data) {
    if (text::jsonNestsDeeperThan(data)) return std::nullopt;
    OrderedBuilder builder;
    if (!Json::sax_parse(data, &builder) || !builder.root.is_object()) return std::nullopt;
    return std::move(builder.root);
}

long long integerValue(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(u);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!(d == d)) return 0;
        if (d >= 9.2e18) return std::numeric_limits<long long>::max();
        if (d <= -9.2e18) return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return text::leadingInteger(value.get<std::string>());
    return 0;
}

bool accepted(const std::optional<Json>& reply) {
    return reply && reply->contains("result") && integerValue((*reply)["result"]) == 200;
}

Action classify(const std::optional<Json>& reply) {
    if (!reply || !reply->contains("result")) return Action::Success;
    switch (integerValue(reply->at("result"))) {
        case 200: return Action::Success;
        case 118: return Action::AlreadyRegistered;
        case 121: return Action::NoEnterprise;
        case 101: return Action::WrongPassword;
        case 122: return Action::ServiceClosed;
        default: break;
    }
    const auto msg = reply->find("msg");
    if (msg != reply->end() && msg->is_string() && msg->get<std::string>() == "wrong imsi!")
        return Action::SignedInElsewhere;
    return Action::Ignore;
}

bool isLoggable(const std::optional<Json>& reply) {
    return !reply || (!reply->contains("password") && !reply->contains("token"));
}

}  // namespace reply
