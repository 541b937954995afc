#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One node of an XML property list. <data> and <date> are kept as their text.
class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    PlistValue() = default;
    static PlistValue string(std::string v);
    static PlistValue integer(std::int64_t v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);
    static PlistValue array(Array v);
    static PlistValue dict(Dict v);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDict() const { return type_ == Type::Dict; }

    // Lenient conversions, as frame and particle files mix <string>, <integer>
    // and <real> for the same field: numbers read from text, text from numbers,
    // and 0 / "" / false for anything that does not convert.
    std::string asString() const;
    std::int64_t asInt64() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    bool asBool() const;

    // Empty for a value of another type.
    const Array& asArray() const;
    const Dict& asDict() const;

    // The dictionary entry, or nullptr when this is no dictionary or lacks the key.
    const PlistValue* find(const std::string& key) const;

private:
    Type type_ = Type::Null;
    std::string text_;
    std::int64_t int_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    Array array_;
    Dict dict_;
};

class Plist {
public:
    // The root value, or nothing (with one log line) for malformed XML or an
    // element that is not a property-list value.
    [[nodiscard]] static std::optional<PlistValue> parse(std::string_view xml);
    // Reads through FileUtils, so asset names are looked up in the search paths.
    [[nodiscard]] static std::optional<PlistValue> readFile(const std::string& name);
    // The root dictionary; nothing when the file is unreadable or its root is not a dictionary.
    [[nodiscard]] static std::optional<PlistValue::Dict> readDictionary(const std::string& name);
};

} // namespace engine
