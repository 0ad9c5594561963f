// The call point of the data labels of a hard copy.
#include "plot/pipeline.h"

namespace kv {

// The labels of the hard copy write the data label here; they are not built yet.
void plot_data_label(Program&) {}

}  // namespace kv
