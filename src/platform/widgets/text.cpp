#include "platform/widgets/text.h"

#include "platform/widgets/fonts.h"

namespace widgets {

float Text::PreferredWidth() const
{
    return static_cast<float>(fonts::MeasureWidth(m_text, m_font_size));
}

}
