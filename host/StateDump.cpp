/*
 * Writes the game's state as JSON text by plain string building. stateToJson() walks the saved
 * fields and then the board; isWholeNumber() decides whether a stored value can stand bare, and
 * quoted() escapes the rest along with the keys. The output keeps the order in which the state
 * object hands over its fields and cards.
 */
#include "StateDump.h"

#include <cstdio>

#include "state/DataManager.h"

namespace host {
namespace {

// Works on the text, so numbers of any length keep all their digits. "-12" and "0" pass; "", "-"
// and "007" do not and end up quoted.
bool isWholeNumber(const std::string& text) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    // JSON allows no leading zeros.
    return text.size() == digits + 1 || text[digits] != '0';
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // As unsigned, the bytes of UTF-8 text are 128 or more and pass unchanged; a signed char would
    // make them negative and send them to the control character branch.
    for (const unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string stateToJson(DataManager& state, unsigned long long frames) {
    std::string json = "{\n  \"frames\": " + std::to_string(frames) + ",\n  \"fields\": {";
    const auto fields = state.getSaveData();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& field = fields[i];
        // The comma goes before each entry except the first, so there is none at the end and an
        // empty list is still valid JSON.
        json += i == 0 ? "\n    " : ",\n    ";
        json += quoted(field.key) + ": " + (isWholeNumber(field.value) ? field.value : quoted(field.value));
    }
    json += "\n  },\n  \"board\": [";
    const auto board = state.getBoard();
    for (std::size_t i = 0; i < board.size(); ++i) {
        const auto& card = board[i];
        json += i == 0 ? "\n    " : ",\n    ";
        json += "{\"gridNo\": " + std::to_string(card.gridNo) +
                ", \"type\": " + std::to_string(static_cast<int>(card.type)) +
                ", \"lv\": " + std::to_string(card.lv) + "}";
    }
    json += "\n  ]\n}\n";
    return json;
}

} // namespace host
