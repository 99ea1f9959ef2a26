/*
 * Splits an enum's member list at commas into trimmed names with 64-bit values, where a member
 * without an equals sign takes the previous value plus one, starting from zero.
 */
#include <cctype>
#include <cstdlib>

#include "engine/object/Reflect.h"

namespace eng::detail {

EnumInfo ParseEnumNames(const char* typeName, const char* list) {
    EnumInfo info{typeName, {}};
    int64_t next = 0;
    std::string text = list ? list : "";
    size_t i = 0;
    while (i < text.size()) {
        size_t comma = text.find(',', i);
        std::string item = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        i = comma == std::string::npos ? text.size() : comma + 1;
        auto trim = [](std::string s) {
            size_t a = 0, b = s.size();
            while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
            while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
            return s.substr(a, b - a);
        };
        std::string name = item;
        auto eq = item.find('=');
        if (eq != std::string::npos) {
            name = item.substr(0, eq);
            // Base 0 lets the prefix decide: 0x10 reads as 16, 010 as 8 and 10 as 10.
            next = std::strtoll(trim(item.substr(eq + 1)).c_str(), nullptr, 0);
        }
        name = trim(name);
        if (name.empty()) continue;
        info.members.emplace_back(name, next);
        // After B = 4 the next plain member gets 5.
        ++next;
    }
    return info;
}

}  // namespace eng::detail
