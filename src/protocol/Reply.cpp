#include "protocol/Reply.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <utility>

#include "common/IntegerText.h"
#include "common/JsonNesting.h"
#include "protocol/PasswordRule.h"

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

    void reset() {
        root = Json();
        open_.clear();
    }
    // Goes on building `array` as the root, open.
    void resume(Json array) {
        reset();
        root = std::move(array);
        open_.push_back(&root);
    }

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

using Sax = nlohmann::json_sax<Json>;

// Builds the entries of one object or array, one at a time, each handed to `onEntry` and dropped.
class EntrySplitter : public Sax {
public:
    using OnEntry = std::function<void(const std::string& key, const Json& value)>;
    explicit EntrySplitter(const OnEntry& onEntry) : onEntry_(onEntry) {}

    // Whether the container was read to its end.
    bool read() const { return closed_; }

    bool null() override {
        return flat_ && depth_ == 2 ? flatValue(Json()) : send([](Sax& s) { return s.null(); }, 0);
    }
    bool boolean(bool v) override {
        return flat_ && depth_ == 2 ? flatValue(Json(v)) : send([v](Sax& s) { return s.boolean(v); }, 0);
    }
    bool number_integer(number_integer_t v) override {
        return flat_ && depth_ == 2 ? flatValue(Json(v)) : send([v](Sax& s) { return s.number_integer(v); }, 0);
    }
    bool number_unsigned(number_unsigned_t v) override {
        return flat_ && depth_ == 2 ? flatValue(Json(v)) : send([v](Sax& s) { return s.number_unsigned(v); }, 0);
    }
    bool number_float(number_float_t v, const string_t& text) override {
        return flat_ && depth_ == 2 ? flatValue(Json(v)) : send([&](Sax& s) { return s.number_float(v, text); }, 0);
    }
    bool string(string_t& v) override {
        if (!(flat_ && depth_ == 2)) return send([&](Sax& s) { return s.string(v); }, 0);
        auto& values = flatEntry_.get_ref<Json::array_t&>();
        if (used_ < values.size() && values[used_].is_string())
            values[used_].get_ref<std::string&>() = v;  // into the text the entry before had here
        else if (used_ < values.size())
            values[used_] = v;
        else
            values.emplace_back(v);
        ++used_;
        return true;
    }
    bool binary(binary_t& v) override {
        spill();
        return send([&](Sax& s) { return s.binary(v); }, 0);
    }
    bool start_object(std::size_t n) override {
        spill();
        return send([n](Sax& s) { return s.start_object(n); }, +1);
    }
    bool end_object() override {
        return send([](Sax& s) { return s.end_object(); }, -1);
    }
    bool start_array(std::size_t n) override {
        if (depth_ == 1) {  // an entry that is an array: most likely of texts alone
            flat_ = true;
            used_ = 0;
            depth_ = 2;
            return true;
        }
        spill();
        return send([n](Sax& s) { return s.start_array(n); }, +1);
    }
    bool end_array() override {
        if (flat_ && depth_ == 2) {
            auto& values = flatEntry_.get_ref<Json::array_t&>();
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(used_), values.end());
            flat_ = false;
            depth_ = 1;
            onEntry_(key_, flatEntry_);
            key_.clear();
            return true;
        }
        return send([](Sax& s) { return s.end_array(); }, -1);
    }
    bool key(string_t& k) override {
        if (depth_ == 1) {
            key_ = std::move(k);
            return true;
        }
        return entry_.key(k);
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // `opens` is +1 for an event that opens a container, -1 for one that closes it, 0 for a value.
    template <typename Event>
    bool send(Event event, int opens) {
        if (depth_ == 0) {  // the container itself opens
            depth_ = 1;
            return opens > 0;
        }
        if (depth_ == 1 && opens < 0) {  // and closes
            depth_ = 0;
            closed_ = true;
            return true;
        }
        depth_ += opens;
        // An entry nesting deeper than any reply would is refused as a whole reply would be.
        if (depth_ > text::kMaxJsonNesting) return false;
        event(entry_);
        if (depth_ == 1) {  // an entry ends
            onEntry_(key_, entry_.root);
            entry_.reset();
            key_.clear();
        }
        return true;
    }

    bool flatValue(Json value) {
        auto& values = flatEntry_.get_ref<Json::array_t&>();
        if (used_ < values.size())
            values[used_] = std::move(value);
        else
            values.push_back(std::move(value));
        ++used_;
        return true;
    }

    // An array entry holds a container after all: it goes on being built as any other entry.
    void spill() {
        if (!(flat_ && depth_ == 2)) return;
        const auto& values = flatEntry_.get_ref<const Json::array_t&>();
        entry_.resume(Json(Json::array_t(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(used_))));
        flat_ = false;
    }

    const OnEntry& onEntry_;
    int depth_ = 0;
    bool closed_ = false;
    OrderedBuilder entry_;
    std::string key_;
    // The entry being read while it is an array of values alone, kept from one entry to the next so that its texts
    // are written over rather than made anew.
    bool flat_ = false;
    Json flatEntry_ = Json::array();
    size_t used_ = 0;
};

// The end of the string whose opening quote is at `quote`: the index of its closing quote (or the end of `data`).
size_t stringEnd(std::string_view data, size_t quote) {
    size_t from = quote + 1;
    while (from < data.size()) {
        const auto* found = static_cast<const char*>(std::memchr(data.data() + from, '"', data.size() - from));
        if (!found) break;
        const auto at = static_cast<size_t>(found - data.data());
        // A quote after an odd number of backslashes is part of the text.
        size_t backslashes = 0;
        while (at - backslashes > quote + 1 && data[at - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at;
        from = at + 1;
    }
    return data.size();
}

size_t skipBlanks(std::string_view data, size_t i) {
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r')) ++i;
    return i;
}

// Where the value of the reply's top-level member `name` lies in `data` (the first member whose key is written as
// exactly `name`), when that value is an object or array: its first index and one past its last. Found from brackets
// and quotes alone, without reading the text as JSON.
std::optional<std::pair<size_t, size_t>> containerMemberSpan(std::string_view data, std::string_view name) {
    size_t i = skipBlanks(data, 0);
    if (i >= data.size() || data[i] != '{') return std::nullopt;
    int depth = 0;
    bool keyNext = false;
    for (; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '"') {
            const size_t end = stringEnd(data, i);
            if (depth == 1 && keyNext) {
                keyNext = false;
                const std::string_view key = data.substr(i + 1, end - i - 1);
                size_t value = skipBlanks(data, end + 1);
                if (key == name && value < data.size() && data[value] == ':') {
                    value = skipBlanks(data, value + 1);
                    if (value >= data.size() || (data[value] != '{' && data[value] != '[')) return std::nullopt;
                    int open = 0;
                    for (size_t j = value; j < data.size(); ++j) {
                        if (data[j] == '"') {
                            j = stringEnd(data, j);
                        } else if (data[j] == '{' || data[j] == '[') {
                            ++open;
                        } else if ((data[j] == '}' || data[j] == ']') && --open == 0) {
                            return std::pair{value, j + 1};
                        }
                    }
                    return std::nullopt;
                }
            }
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            keyNext = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            keyNext = true;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Json> read(std::string_view data) {
    if (text::jsonNestsDeeperThan(data)) return std::nullopt;
    OrderedBuilder builder;
    if (!Json::sax_parse(data, &builder) || !builder.root.is_object()) return std::nullopt;
    return std::move(builder.root);
}

std::optional<Json> read(std::string_view data, std::string_view leftOut) {
    const auto span = containerMemberSpan(data, leftOut);
    if (!span) return read(data);
    std::string rest;
    rest.reserve(data.size() - (span->second - span->first) + 2);
    rest.append(data.substr(0, span->first));
    rest.append(data[span->first] == '{' ? "{}" : "[]");
    rest.append(data.substr(span->second));
    return read(rest);
}

bool eachEntry(std::string_view data, std::string_view member,
               const std::function<void(const std::string& key, const Json& value)>& entry) {
    const auto span = containerMemberSpan(data, member);
    if (!span) return false;
    EntrySplitter splitter(entry);
    return Json::sax_parse(data.substr(span->first, span->second - span->first), &splitter) && splitter.read();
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
        case password_rule::kOldPasswordWrong: return Action::OldPasswordWrong;
        case password_rule::kPasswordRefused: return Action::PasswordRefused;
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
