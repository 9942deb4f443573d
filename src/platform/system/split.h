#pragma once
// Splitting stored text at separator characters, dropping the empty pieces between adjacent separators.

#include <string_view>
#include <vector>

namespace platform {

inline std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}
