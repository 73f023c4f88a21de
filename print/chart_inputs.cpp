/*
 * Defines the one shared ChartInputs value, with all three figures zero until a Calculate writes
 * them.
 */
#include "print/chart_inputs.h"

namespace stipendo {

ChartFigures ChartInputs{0.0, 0.0, 0.0};

}  // namespace stipendo
