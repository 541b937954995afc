/*
 * Turns XML property lists into trees of PlistValue and reads them back with lenient conversions.
 * The Plist entry points end in parseNamed, which loads the XML, finds the root value and lets
 * Parser recurse through arrays and dictionaries. A failure at any depth abandons the whole parse,
 * so callers get a full tree or nothing. Parser refuses malformed numbers, while the conversions
 * on PlistValue take what they can from text.
 */
#include "engine/io/Plist.h"

#include "engine/io/FileUtils.h"
#include "engine/io/detail/IoLog.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// These two outlive the calls that return them, so asArray and asDict can give a reference even
// for a value of another type.
const PlistValue::Array kEmptyArray;
const PlistValue::Dict kEmptyDict;

// Deep enough for any real file, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 128;

// "\n 42 " becomes "42"; text of nothing but whitespace becomes empty, which both number parsers
// refuse.
std::string trimmed(const char* s) {
    std::string t = s;
    const auto first = t.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = t.find_last_not_of(" \t\r\n");
    return t.substr(first, last - first + 1);
}

// The whole text must be a number: "12px" stops at 'p' and fails. Empty text needs its own test,
// since strtoll would leave end on the terminator and look successful. errno is cleared first
// because strtoll sets it on overflow but does not reset it on success. out is untouched on
// failure.
bool parseInteger(const std::string& text, std::int64_t& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

// Takes exponents too, so "1e3" gives 1000, while "1.5x" fails on the leftover 'x'.
bool parseReal(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') {
        return false;
    }
    out = v;
    return true;
}

bool isElement(const pugi::xml_node& n) {
    return n.type() == pugi::node_element;
}

// value and dict call each other down the tree. The innermost failure fills error, and the empty
// result then passes straight up without replacing that message.
struct Parser {
    std::string error;

    std::optional<PlistValue> value(const pugi::xml_node& node, int depth) {
        // The root has depth 0 and a child one more than its parent, so depth 128 is still read
        // and 129 fails.
        if (depth > kMaxDepth) {
            error = "nested too deeply";
            return std::nullopt;
        }
        const char* name = node.name();
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 ||
            std::strcmp(name, "date") == 0) {
            // The text is kept untrimmed and <data> is not decoded; an element without text gives
            // an empty string.
            return PlistValue::string(node.text().get());
        }
        if (std::strcmp(name, "integer") == 0) {
            std::int64_t v = 0;
            if (!parseInteger(trimmed(node.text().get()), v)) {
                error = std::string("bad integer \"") + node.text().get() + "\"";
                return std::nullopt;
            }
            return PlistValue::integer(v);
        }
        if (std::strcmp(name, "real") == 0) {
            double v = 0;
            if (!parseReal(trimmed(node.text().get()), v)) {
                error = std::string("bad real \"") + node.text().get() + "\"";
                return std::nullopt;
            }
            return PlistValue::real(v);
        }
        if (std::strcmp(name, "true") == 0) {
            return PlistValue::boolean(true);
        }
        if (std::strcmp(name, "false") == 0) {
            return PlistValue::boolean(false);
        }
        if (std::strcmp(name, "array") == 0) {
            PlistValue::Array items;
            for (pugi::xml_node child : node.children()) {
                // Stray text between items is skipped, not treated as an error.
                if (!isElement(child)) {
                    continue;
                }
                std::optional<PlistValue> v = value(child, depth + 1);
                if (!v) {
                    return std::nullopt;
                }
                items.push_back(std::move(*v));
            }
            return PlistValue::array(std::move(items));
        }
        if (std::strcmp(name, "dict") == 0) {
            // Same node, so the depth stays the same; dict adds one for its values.
            return dict(node, depth);
        }
        error = std::string("unknown element <") + name + ">";
        return std::nullopt;
    }

    std::optional<PlistValue> dict(const pugi::xml_node& node, int depth) {
        PlistValue::Dict entries;
        pugi::xml_node child = node.first_child();
        // Returns its argument when that is already an element, and a null node when no siblings
        // are left, which ends the loop below.
        auto nextElement = [](pugi::xml_node n) {
            while (n && !isElement(n)) {
                n = n.next_sibling();
            }
            return n;
        };
        // One pass consumes two elements: child starts on the <key>, moves to the value inside the
        // body, and the loop step goes on from there. With key a, integer 1, key b, true, the
        // first pass stores a = 1 and the second b = true.
        for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
                return std::nullopt;
            }
            std::string key = child.text().get();
            child = nextElement(child.next_sibling());
            if (!child) {
                error = "key \"" + key + "\" has no value";
                return std::nullopt;
            }
            std::optional<PlistValue> v = value(child, depth + 1);
            if (!v) {
                return std::nullopt;
            }
            // Later duplicates win, as in the usual readers.
            entries[std::move(key)] = std::move(*v);
        }
        return PlistValue::dict(std::move(entries));
    }
};

std::optional<PlistValue> parseNamed(std::string_view xml, const std::string& what) {
    pugi::xml_document doc;
    // The extra flag keeps whitespace that is an element's only content, so a <string> holding one
    // space is read as a space and not as empty text.
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        io_detail::logLine("plist %s: %s at offset %td", what.c_str(), result.description(), result.offset);
        return std::nullopt;
    }
    // A <plist> wrapper is opened and its first child element becomes the value; any further ones
    // are ignored. Without the wrapper the document's top element is itself the value, so a bare
    // <dict> is accepted.
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        root = doc.document_element();
    } else {
        root = root.find_child([](const pugi::xml_node& n) { return isElement(n); });
    }
    // An empty <plist> ends up here.
    if (!root) {
        io_detail::logLine("plist %s: no value", what.c_str());
        return std::nullopt;
    }
    Parser parser;
    std::optional<PlistValue> v = parser.value(root, 0);
    if (!v) {
        io_detail::logLine("plist %s: %s", what.c_str(), parser.error.c_str());
    }
    return v;
}

} // namespace

// Like the other factories, sets the type tag and the one field that goes with it. The rest keep
// their defaults, so readers must check type_ before using a field.
PlistValue PlistValue::string(std::string v) {
    PlistValue p;
    p.type_ = Type::String;
    p.text_ = std::move(v);
    return p;
}

PlistValue PlistValue::integer(std::int64_t v) {
    PlistValue p;
    p.type_ = Type::Integer;
    p.int_ = v;
    return p;
}

PlistValue PlistValue::real(double v) {
    PlistValue p;
    p.type_ = Type::Real;
    p.real_ = v;
    return p;
}

PlistValue PlistValue::boolean(bool v) {
    PlistValue p;
    p.type_ = Type::Boolean;
    p.bool_ = v;
    return p;
}

PlistValue PlistValue::array(Array v) {
    PlistValue p;
    p.type_ = Type::Array;
    p.array_ = std::move(v);
    return p;
}

PlistValue PlistValue::dict(Dict v) {
    PlistValue p;
    p.type_ = Type::Dict;
    p.dict_ = std::move(v);
    return p;
}

std::string PlistValue::asString() const {
    switch (type_) {
    case Type::String:
        return text_;
    case Type::Integer:
        return std::to_string(int_);
    case Type::Real: {
        char buf[32];
        // Fifteen significant digits hide binary rounding: 0.1 prints as "0.1" and 2.0 as "2". The
        // longest result, with sign and exponent, fits the buffer.
        std::snprintf(buf, sizeof buf, "%.15g", real_);
        return buf;
    }
    case Type::Boolean:
        return bool_ ? "true" : "false";
    default:
        return {};
    }
}

std::int64_t PlistValue::asInt64() const {
    switch (type_) {
    case Type::Integer:
        return int_;
    // Truncates towards zero, so -2.7 gives -2. The upper bound is exclusive because
    // 9223372036854775808 is one more than the largest 64-bit integer.
    case Type::Real:
        // Outside the integer range (and NaN) the conversion is undefined, so it is 0 like other misfits.
        return real_ >= -9223372036854775808.0 && real_ < 9223372036854775808.0
                   ? static_cast<std::int64_t>(real_)
                   : 0;
    case Type::Boolean:
        return bool_ ? 1 : 0;
    case Type::String:
        // Reads the leading number and ignores the rest: "12px" gives 12, "3.7" gives 3 and "abc"
        // gives 0.
        return std::strtoll(text_.c_str(), nullptr, 10);
    default:
        return 0;
    }
}

int PlistValue::asInt() const {
    return static_cast<int>(asInt64());
}

double PlistValue::asDouble() const {
    switch (type_) {
    case Type::Integer:
        return static_cast<double>(int_);
    case Type::Real:
        return real_;
    case Type::Boolean:
        return bool_ ? 1.0 : 0.0;
    case Type::String:
        return std::strtod(text_.c_str(), nullptr);
    default:
        return 0.0;
    }
}

bool PlistValue::asBool() const {
    switch (type_) {
    case Type::Boolean:
        return bool_;
    case Type::Integer:
        return int_ != 0;
    case Type::Real:
        return real_ != 0.0;
    case Type::String:
        // The words must match exactly. Other text counts by its leading integer, so "2" is true,
        // while "0", "no" and "TRUE" are false.
        return text_ == "true" || text_ == "YES" || text_ == "yes" || std::atoi(text_.c_str()) != 0;
    default:
        return false;
    }
}

const PlistValue::Array& PlistValue::asArray() const {
    return type_ == Type::Array ? array_ : kEmptyArray;
}

const PlistValue::Dict& PlistValue::asDict() const {
    return type_ == Type::Dict ? dict_ : kEmptyDict;
}

const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) {
        return nullptr;
    }
    auto it = dict_.find(key);
    // Points into this value's own map, so it must not be used after the value is destroyed or
    // assigned to.
    return it == dict_.end() ? nullptr : &it->second;
}

std::optional<PlistValue> Plist::parse(std::string_view xml) {
    return parseNamed(xml, "text");
}

std::optional<PlistValue> Plist::readFile(const std::string& name) {
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        return std::nullopt;
    }
    return parseNamed(*text, name);
}

std::optional<PlistValue::Dict> Plist::readDictionary(const std::string& name) {
    std::optional<PlistValue> v = readFile(name);
    if (!v) {
        return std::nullopt;
    }
    if (!v->isDict()) {
        io_detail::logLine("plist %s: the root is not a dictionary", name.c_str());
        return std::nullopt;
    }
    // asDict gives a reference into the local v; the return type makes a copy of it that outlives
    // the call.
    return v->asDict();
}

} // namespace engine
