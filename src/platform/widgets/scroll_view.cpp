/*
 * Converts between normalised positions and the content's place in the world. Nothing is stored:
 * getters compare the two rectangles, and setters shift the content. Slack is how far the content
 * exceeds the viewport; without any, the content is aligned at left or top.
 */
#include "platform/widgets/scroll_view.h"

#include "platform/engine/scene_object.h"

namespace widgets {

float ScrollView::horizontalNormalizedPosition() const
{
    auto* content = m_content.get();
    if (!content)
        return 0;
    auto view = object().WorldRect();
    auto rect = content->WorldRect();
    float slack = rect.w - view.w;
    return slack <= 0 ? 0 : (view.x - rect.x) / slack;
}

void ScrollView::SetHorizontalNormalizedPosition(float position)
{
    auto* content = m_content.get();
    if (!content)
        return;
    auto view = object().WorldRect();
    auto rect = content->WorldRect();
    float slack = rect.w - view.w;
    // A viewport 400 wide over content 1000 wide has slack 600, so position 0.25 puts the
    // content's left end 150 left of the viewport's.
    float left = view.x - (slack > 0 ? slack * position : 0);
    auto world = content->WorldPosition();
    // Moving by the difference keeps this independent of the content's pivot.
    content->SetWorldPosition({ world.x + (left - rect.x), world.y });
}

float ScrollView::verticalNormalizedPosition() const
{
    auto* content = m_content.get();
    if (!content)
        return 1;
    auto view = object().WorldRect();
    auto rect = content->WorldRect();
    float slack = rect.h - view.h;
    return slack <= 0 ? 1 : 1 - (rect.top() - view.top()) / slack;
}

void ScrollView::SetVerticalNormalizedPosition(float position)
{
    auto* content = m_content.get();
    if (!content)
        return;
    auto view = object().WorldRect();
    auto rect = content->WorldRect();
    float slack = rect.h - view.h;
    // Position 1 aligns the tops; 0 raises the content by the whole slack.
    float top = view.top() + (slack > 0 ? slack * (1 - position) : 0);
    auto world = content->WorldPosition();
    content->SetWorldPosition({ world.x, world.y + (top - rect.top()) });
}

}
