#pragma once
// A canvas starts a drawing layer: everything below it is drawn (and hit by pointers) in the order of
// the canvases' sort orders, lower first, then in tree order. Dialogs put themselves above everything.

#include "platform/engine/component.h"

namespace engine {

class Canvas : public Component {
public:
    explicit Canvas(int sort_order = 0) : m_sort_order(sort_order) { }
    int sort_order() const { return m_sort_order; }
    void SetSortOrder(int order) { m_sort_order = order; }

private:
    int m_sort_order;
};

}
