#pragma once
#include "engine/core/Event.h"

namespace lapline {

class Transform;
struct CoreCurrenciesDef;

// Counts the coins won in the current game and announces every win (the application controller
// adds them to the saved coins, the coin display flies them). Owned by the core controller.
class CoreCurrenciesController {
public:
    // (coins, where they come from)
    Event<int, Transform*> onWinCurrencies;
    Event<> onMultiplyCurrencies;

    const CoreCurrenciesDef* Def() const { return def; }
    int CurrenciesWon() const { return currenciesWon; }
    bool CurrenciesMultiplied() const { return currenciesMultiplied; }

    void Setup(const CoreCurrenciesDef* currenciesDef) { def = currenciesDef; }
    void Reset() {
        currenciesMultiplied = false;
        currenciesWon = 0;
    }
    void WinCurrency(int count, Transform* from);
    // Once per game: a win of (multiplier − 1) × the coins won so far.
    void MultiplyCurrencies(Transform* from);

private:
    const CoreCurrenciesDef* def = nullptr;
    int currenciesWon = 0;
    bool currenciesMultiplied = false;
};

}  // namespace lapline
