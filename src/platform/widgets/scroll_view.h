#pragma once
// A scroll view shows a window of its content: the viewport is the scroll view's own rectangle, and
// the normalised positions say where the window lies (horizontal 0 = content's left end at the
// viewport's left edge, 1 = right end at the right edge; vertical 1 = top, 0 = bottom). It clips its
// content. Scrolling is by code: drags go to what lies under the pointer.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

namespace engine {
class SceneObject;
}

namespace widgets {

class ScrollView : public engine::Component {
public:
    engine::SceneObject* content() const { return m_content.get(); }
    void SetContent(engine::SceneObject* content) { m_content = content; }

    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float position);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);

private:
    engine::WeakRef<engine::SceneObject> m_content;
};

}
