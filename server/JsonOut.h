#pragma once
// A JSON text being written with RapidJSON's writer, which escapes every
// text correctly, plus the few member shapes every document uses. Times are
// always written as 19-character date-time texts.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace server {

class JsonOut {
  public:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

    JsonOut() : writer_(buffer_) {}

    Writer& raw() { return writer_; }
    void startObject() { writer_.StartObject(); }
    void endObject() { writer_.EndObject(); }
    void startArray() { writer_.StartArray(); }
    void endArray() { writer_.EndArray(); }
    void key(std::string_view name) {
        writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }
    void text(std::string_view value) {
        writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }

    void member(std::string_view name, int64_t value) {
        key(name);
        writer_.Int64(value);
    }
    void member(std::string_view name, int value) { member(name, static_cast<int64_t>(value)); }
    void member(std::string_view name, std::string_view value) {
        key(name);
        text(value);
    }
    void member(std::string_view name, const std::string& value) { member(name, std::string_view(value)); }
    void member(std::string_view name, const char* value) { member(name, std::string_view(value)); }
    void timeMember(std::string_view name, int64_t time);
    // A value that is already JSON text, copied in as it is. The writer
    // only puts down the separator (its raw copy goes byte by byte, which
    // showed in the profile of the large cached parts); the text goes in
    // with one copy.
    void rawValue(const std::string& json, rapidjson::Type type) {
        writer_.RawValue("", 0, type);
        if (!json.empty()) std::memcpy(buffer_.Push(json.size()), json.data(), json.size());
    }

    std::string str() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

  private:
    rapidjson::StringBuffer buffer_;
    Writer writer_;
};

}  // namespace server
