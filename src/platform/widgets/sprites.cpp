/*
 * Keeps styles in one shared table, where defining a name again replaces its style.
 */
#include "platform/widgets/sprites.h"

#include <map>

namespace widgets {

namespace {

// The transparent comparator lets FindSprite search by string_view without building a string.
std::map<std::string, SpriteStyle, std::less<>>& Styles()
{
    static std::map<std::string, SpriteStyle, std::less<>> styles;
    return styles;
}

}

void DefineSprite(std::string name, SpriteStyle style) { Styles()[std::move(name)] = style; }

const SpriteStyle* FindSprite(std::string_view name)
{
    auto it = Styles().find(name);
    return it == Styles().end() ? nullptr : &it->second;
}

}
