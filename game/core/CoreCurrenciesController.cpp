#include "game/core/CoreCurrenciesController.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/core/CoreCurrenciesDef.h"

namespace lapline {
namespace {
// Coin counts are 32-bit; a sum or product past that range is held at its end rather than
// wrapped into a count of the other sign.
int ClampToInt(std::int64_t value, const char* what) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    if (value < lo || value > hi) {
        Log::Warning(std::string("CoreCurrenciesController: ") + what + " " + std::to_string(value) +
                     " is outside the 32-bit coin range and is held at its limit");
        return static_cast<int>(value < lo ? lo : hi);
    }
    return static_cast<int>(value);
}
}  // namespace

void CoreCurrenciesController::WinCurrency(int count, Transform* from) {
    currenciesWon = ClampToInt(static_cast<std::int64_t>(currenciesWon) + count, "coins won");
    onWinCurrencies.Invoke(count, from);
}

void CoreCurrenciesController::MultiplyCurrencies(Transform* from) {
    if (currenciesMultiplied) return;
    if (!def) {
        Log::Error("CoreCurrenciesController.MultiplyCurrencies: no coin rules were set up");
        return;
    }
    const std::int64_t extra = (static_cast<std::int64_t>(def->currencyMultiplier) - 1) * currenciesWon;
    WinCurrency(ClampToInt(extra, "multiplied coins"), from);
    currenciesMultiplied = true;
    onMultiplyCurrencies.Invoke();
}

}  // namespace lapline
