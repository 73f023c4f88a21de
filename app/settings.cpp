#include "app/settings.h"

#include <optional>

#include "app/calculate_chart.h"
#include "platform/services.h"

namespace stipendo {

std::string LoadPayBasis() {
    SetPayBasisInForce(PayBasis{});
    char text[4096];
    char failure[512] = {};
    const int read = ReadSettingsFile(kPayBasisFile, text, sizeof text, failure, sizeof failure);
    if (read == 0) return {};
    std::string problem = failure;
    if (read > 0) {
        if (const std::optional<PayBasis> basis = ReadPayBasisSettings(text, problem)) {
            SetPayBasisInForce(*basis);
            return {};
        }
    }
    char path[4096];
    GetSettingsFilePath(kPayBasisFile, path, sizeof path);
    return "The pay basis kept in \"" + std::string(path) + "\" cannot be read:\n" + problem +
           "\n\nCharts use 40 hours a week and 52 weeks a year until you\nset a basis again (Pay Basis in the system "
           "menu).";
}

std::string KeepPayBasis(const PayBasis& basis) {
    SetPayBasisInForce(basis);
    const std::string text = PayBasisSettingsText(basis);
    char failure[4096 + 512] = {};
    if (WriteSettingsFile(kPayBasisFile, text.data(), static_cast<DWORD>(text.size()), failure, sizeof failure))
        return {};
    return failure;
}

}  // namespace stipendo
