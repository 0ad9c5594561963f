// The call point of the data labels of a hard copy.
#include "hardcopy/labels.h"
#include "plot/pipeline.h"

namespace kv {

void plot_data_label(Program& p) {
    data_label(p);
}

}  // namespace kv
