#pragma once
// Type-safe reads of JSON values. Every answer of the server, every report
// body and every asset catalog is read through these: a member that is
// missing, null or of another type counts as missing (the fallback), an
// integer outside the 32-bit range counts as missing too, and nothing here
// asserts or reads garbage, whatever the document holds.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace json {

// Parses with UTF-8 validation and the iterative parser, so deeply nested
// input cannot exhaust the stack. False when the text is not JSON.
bool parse(const std::string& text, rapidjson::Document& out);

// The member of an object, or null when the value is not an object or has no
// such member (a null member counts as missing too).
const rapidjson::Value* member(const rapidjson::Value& object, const char* key);
// The member when it is an array, else null.
const rapidjson::Value* array(const rapidjson::Value& object, const char* key);
// The member when it is an object, else null.
const rapidjson::Value* object(const rapidjson::Value& object, const char* key);

// 32-bit integers; a decimal number with an integral value in range counts.
bool toInt(const rapidjson::Value& value, int& out);
int getInt(const rapidjson::Value& object, const char* key, int fallback = 0);
int64_t getInt64(const rapidjson::Value& object, const char* key, int64_t fallback = 0);
// Integers and decimals.
double getDouble(const rapidjson::Value& object, const char* key, double fallback = 0);
// Strings only; numbers are not turned into text.
std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback = "");
// A number written as text ("12") or as a number; the fallback otherwise.
int getIntOrText(const rapidjson::Value& object, const char* key, int fallback = 0);

}  // namespace json
