#pragma once
#include <string>

namespace lapline {

// Keys of the A/B feature table (ABFeaturesDef) that the game consults.
struct ABFeatures {
    static inline const std::string Ads_Banner = "Ads_Banner";
    static inline const std::string Ads_Interstitials = "Ads_Interstitials";
    static inline const std::string Ads_Rewarded = "Ads_Rewarded";
    static inline const std::string Ads_Cross_Promotion = "Ads_Cross_Promotion";
    static inline const std::string Revive_Once_Game_Over = "Revive_Once_Game_Over";
    static inline const std::string Multiply_Currencies_Gauge_On_Victory = "Multiply_Currencies_Gauge_On_Victory";
};

}  // namespace lapline
