/*
 * Measures text through the shared fonts.
 */
#include "platform/widgets/text.h"

#include "platform/widgets/fonts.h"

namespace widgets {

float Text::PreferredWidth() const
{
    return static_cast<float>(fonts::MeasureWidth(m_text, m_font_size));
}

int Text::DrawnFontSize(float width) const
{
    if (!m_shrink_to_fit || m_wrap)
        return m_font_size;
    // Refits only for a new width; SetText and SetFontSize store -1 to force it. Wrapped text
    // never gets here.
    if (width != m_fitted_width) {
        m_fitted_size = fonts::FitSize(m_font_size, width, { m_text });
        m_fitted_width = width;
    }
    return m_fitted_size;
}

}
