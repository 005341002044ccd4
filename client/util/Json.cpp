/*
 * Reads typed values out of a parsed JSON document without ever failing on its shape. The named
 * lookups all go through member(), which folds a non-object, an absent key and a null into one
 * null pointer; each then checks the type before touching the value. The pointers handed out point
 * into the document, so they must not outlive or survive changes to it.
 */
#include "util/Json.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace json {

bool parse(const std::string& text, rapidjson::Document& out) {
    out.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text.c_str(),
                                                                                      text.size());
    return !out.HasParseError();
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

const rapidjson::Value* array(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsArray() ? value : nullptr;
}

const rapidjson::Value* object(const rapidjson::Value& o, const char* key) {
    const rapidjson::Value* value = member(o, key);
    return value && value->IsObject() ? value : nullptr;
}

bool toInt(const rapidjson::Value& value, int& out) {
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (value.IsDouble()) {
        double d = value.GetDouble();
        // The range is checked before the cast, because converting an out-of-range double to int
        // is undefined. So 1e3 gives 1000, while 2.5 and 1e10 are refused and leave out untouched.
        if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) {
            out = static_cast<int>(d);
            return true;
        }
    }
    return false;
}

int getInt(const rapidjson::Value& object, const char* key, int fallback) {
    const rapidjson::Value* value = member(object, key);
    int result = fallback;
    if (value && toInt(*value, result)) return result;
    return fallback;
}

int64_t getInt64(const rapidjson::Value& object, const char* key, int64_t fallback) {
    const rapidjson::Value* value = member(object, key);
    if (!value) return fallback;
    if (value->IsInt64()) return value->GetInt64();
    if (value->IsDouble()) {
        double d = value->GetDouble();
        // The bound lies just under 2^63 (about 9.22e18), so the cast cannot overflow. Larger
        // values still pass above when they were written as plain integers that fit.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    return fallback;
}

double getDouble(const rapidjson::Value& object, const char* key, double fallback) {
    const rapidjson::Value* value = member(object, key);
    return value && value->IsNumber() ? value->GetDouble() : fallback;
}

std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    const rapidjson::Value* value = member(object, key);
    if (!value || !value->IsString()) return fallback;
    return std::string(value->GetString(), value->GetStringLength());
}

int getIntOrText(const rapidjson::Value& object, const char* key, int fallback) {
    const rapidjson::Value* value = member(object, key);
    if (!value) return fallback;
    int result = fallback;
    if (toInt(*value, result)) return result;
    if (!value->IsString()) return fallback;
    const char* text = value->GetString();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return fallback;
    while (*end == ' ') ++end;
    // Only blanks may follow the digits: "12 " gives 12, "12a" the fallback.
    return *end ? fallback : static_cast<int>(parsed);
}

}  // namespace json
