/*
 * Builds layer masks from names and forwards name lookups to the layer table.
 */
#include "engine/content/LayerMask.h"

#include "engine/content/LayerTagTable.h"

namespace eng {

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    LayerMask m;
    for (auto n : layerNames) {
        int layer = LayerTagTable::NameToLayer(n);
        // An unknown name gives -1, which must not reach the shift. Layers 0 and 1 give 1 | 2 = 3.
        if (layer >= 0) m.value |= 1u << layer;
    }
    return m;
}

int LayerMask::NameToLayer(std::string_view name) { return LayerTagTable::NameToLayer(name); }

const std::string& LayerMask::LayerToName(int layer) { return LayerTagTable::LayerToName(layer); }

}  // namespace eng
