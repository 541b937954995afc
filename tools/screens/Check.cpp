#include "Check.h"

#include "Stage.h"

namespace screens {

std::vector<Finding> checkScreen(Stage& stage, const std::string& screen, const engine::Image& frame,
                                 const std::string& failureDir, const Thresholds& limits) {
    return {};
}

} // namespace screens
