/*
 * Turns the player record into compact JSON text and back. Writing puts out one key per field in a
 * fixed order. Reading parses the text without exceptions, then passes each known key through
 * ReadField to a reader for its type; the list readers reuse the single-value ones for their
 * elements. The first fault ends the read, and its message travels up through the shared error
 * string. Values are gathered in temporaries and moved out last, so a failed read leaves the
 * caller's record whole.
 */
#include "storage/StorageData.h"

#include <cstddef>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Fractional and whole numbers are told apart here because the library's type_name() calls both
// "number", which would not explain why 1.5 was refused.
std::string TypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float:
      return "a fractional number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::null:
      return "null";
    default:
      return value.type_name();
  }
}

// The parser stores non-negative integers as unsigned and negative ones as signed; both pass the
// first test. 1.0 is stored as floating point and so is refused, although its value is whole.
bool ReadInt(const Json& value, std::string_view key, int32_t& target, std::string& error) {
  // Only whole numbers are accepted; a fraction or a value beyond 32 bits would be
  // silently changed by a conversion and the record would no longer be the one stored.
  if (!value.is_number_integer()) {
    error = std::string(key) + ": expected a 32-bit integer, got " + TypeName(value);
    return false;
  }
  // Each form is compared in its own 64-bit type: 18446744073709551615 read as int64_t would
  // become -1 and pass the range test. 2147483647 is the largest value accepted, 2147483648 the
  // first one refused.
  const bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) {
    error = std::string(key) + ": " + value.dump() + " is outside the 32-bit integer range";
    return false;
  }
  target = static_cast<int32_t>(value.get<int64_t>());
  return true;
}

bool ReadText(const Json& value, std::string_view key, std::string& target, std::string& error) {
  if (!value.is_string()) {
    error = std::string(key) + ": expected a string, got " + TypeName(value);
    return false;
  }
  target = value.get<std::string>();
  return true;
}

// Elements are read under keys such as "buyIdList[2]", so an error points at the exact entry. A
// null element is a fault, unlike a null field, which ReadField skips. An empty array is valid and
// gives an empty list.
bool ReadIntList(const Json& value, std::string_view key, std::vector<int32_t>& target, std::string& error) {
  if (!value.is_array()) {
    error = std::string(key) + ": expected an array of integers, got " + TypeName(value);
    return false;
  }
  std::vector<int32_t> items;
  items.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    int32_t item = 0;
    if (!ReadInt(value[i], std::string(key) + "[" + std::to_string(i) + "]", item, error)) {
      return false;
    }
    items.push_back(item);
  }
  target = std::move(items);
  return true;
}

bool ReadTextList(const Json& value, std::string_view key, std::vector<std::string>& target,
                  std::string& error) {
  if (!value.is_array()) {
    error = std::string(key) + ": expected an array of strings, got " + TypeName(value);
    return false;
  }
  std::vector<std::string> items;
  items.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    std::string item;
    if (!ReadText(value[i], std::string(key) + "[" + std::to_string(i) + "]", item, error)) {
      return false;
    }
    items.push_back(std::move(item));
  }
  // Replaced only once every element was read, so a bad entry leaves the target's old list intact.
  target = std::move(items);
  return true;
}

// Looks the key up and reads it with `read`; an absent or null key leaves the field alone.
template <typename T, typename Reader>
bool ReadField(const Json& object, const char* key, T& target, std::string& error, Reader read) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return true;
  }
  return read(*it, key, target, error);
}

}  // namespace

std::string ToJson(const StorageData& data) {
  // ordered_json keeps the keys in the order of these assignments; plain nlohmann::json would sort
  // them by name. FromJson must read each key under the same spelling, otherwise its value is
  // written but lost on the next load.
  nlohmann::ordered_json json;
  json["deviceId"] = data.deviceId;
  json["userId"] = data.userId;
  json["platform"] = data.platform;
  json["maxLevel"] = data.maxLevel;
  json["curLevel"] = data.curLevel;
  json["coin"] = data.coin;
  json["ver"] = data.ver;
  json["appleId"] = data.appleId;
  json["curElement"] = data.curElement;
  json["curBg"] = data.curBg;
  json["freeBgId"] = data.freeBgId;
  json["freeBgTime"] = data.freeBgTime;
  json["deviceList"] = data.deviceList;
  json["elementList"] = data.elementList;
  json["bgList"] = data.bgList;
  json["buyIdList"] = data.buyIdList;
  json["buyTimeList"] = data.buyTimeList;
  // Texts come from the device and the server; a broken UTF-8 sequence in one of them
  // must not stop the record from being saved, so it is replaced instead of thrown on.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool FromJson(std::string_view text, StorageData& out, std::string& error) {
  // With exceptions switched off, malformed or empty text comes back as a discarded value.
  const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    error = "player record: not valid JSON";
    return false;
  }
  if (!json.is_object()) {
    error = "player record: expected a JSON object, got " + TypeName(json);
    return false;
  }

  StorageData data;
  // The chain stops at the first failing reader, so error keeps describing that key. Keys not
  // named here are ignored, and ToJson will not write them back.
  const bool ok = ReadField(json, "deviceId", data.deviceId, error, ReadText) &&
                  ReadField(json, "userId", data.userId, error, ReadText) &&
                  ReadField(json, "platform", data.platform, error, ReadText) &&
                  ReadField(json, "maxLevel", data.maxLevel, error, ReadInt) &&
                  ReadField(json, "curLevel", data.curLevel, error, ReadInt) &&
                  ReadField(json, "coin", data.coin, error, ReadInt) &&
                  ReadField(json, "ver", data.ver, error, ReadInt) &&
                  ReadField(json, "appleId", data.appleId, error, ReadText) &&
                  ReadField(json, "curElement", data.curElement, error, ReadInt) &&
                  ReadField(json, "curBg", data.curBg, error, ReadInt) &&
                  ReadField(json, "freeBgId", data.freeBgId, error, ReadInt) &&
                  ReadField(json, "freeBgTime", data.freeBgTime, error, ReadInt) &&
                  ReadField(json, "deviceList", data.deviceList, error, ReadTextList) &&
                  ReadField(json, "elementList", data.elementList, error, ReadIntList) &&
                  ReadField(json, "bgList", data.bgList, error, ReadIntList) &&
                  ReadField(json, "buyIdList", data.buyIdList, error, ReadIntList) &&
                  ReadField(json, "buyTimeList", data.buyTimeList, error, ReadIntList);
  if (!ok) {
    return false;
  }
  out = std::move(data);
  return true;
}
