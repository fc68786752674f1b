#pragma once
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// Coin rules of a game.
struct CoreCurrenciesDef {
    int currencyMultiplier = 0;  // factor of CoreCurrenciesController::MultiplyCurrencies

    void Fields(FieldVisitor& v) { v("currencyMultiplier", currencyMultiplier); }
};

}  // namespace lapline
